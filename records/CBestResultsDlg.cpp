/*
 * Loads both games' records from the store into members once, at construction; the exchange then
 * ties each member to the edit field with the matching control id.
 */
#include "records/CBestResultsDlg.h"

#include "records/RecordStore.h"
#include "resources/DialogTemplates.h"

// No reference to the store is kept, so it may go away before the dialog.
CBestResultsDlg::CBestResultsDlg(const RecordStore& store, QWidget* parent) : CDialog(kBestResultsTemplate, parent)
{
    bestTones1_ = store.readBestTones(GameMode::Game1);
    bestTones2_ = store.readBestTones(GameMode::Game2);
    holderName1_ = store.readHolderName(GameMode::Game1);
    holderName2_ = store.readHolderName(GameMode::Game2);
}

void CBestResultsDlg::DoDataExchange(DataExchange& exchange)
{
    exchange.exchangeText(kBestHolderName1Id, holderName1_);
    exchange.exchangeText(kBestHolderName2Id, holderName2_);
    exchange.exchangeInteger(kBestTones1Id, bestTones1_);
    exchange.exchangeInteger(kBestTones2Id, bestTones2_);
}
