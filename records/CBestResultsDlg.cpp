#include "records/CBestResultsDlg.h"

#include "records/RecordStore.h"
#include "resources/DialogTemplates.h"

CBestResultsDlg::CBestResultsDlg(const RecordStore& store, QWidget* parent)
    : CDialog(kBestResultsTemplate, parent)
{
    bestTones1 = store.readBestTones(GameMode::Game1);
    bestTones2 = store.readBestTones(GameMode::Game2);
    holderName1 = store.readHolderName(GameMode::Game1);
    holderName2 = store.readHolderName(GameMode::Game2);
}

void CBestResultsDlg::DoDataExchange(DataExchange& exchange)
{
    exchange.exchangeText(kBestHolderName1Id, holderName1);
    exchange.exchangeText(kBestHolderName2Id, holderName2);
    exchange.exchangeInteger(kBestTones1Id, bestTones1);
    exchange.exchangeInteger(kBestTones2Id, bestTones2);
}
