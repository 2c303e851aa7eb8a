#include "records/CNewRecordDlg.h"

#include "records/RecordStore.h"
#include "resources/DialogTemplates.h"

CNewRecordDlg::CNewRecordDlg(const RecordStore& store, GameMode mode, QWidget* parent)
    : CDialog(kNewRecordTemplate, parent), holderName_(store.readHolderName(mode))
{}

void CNewRecordDlg::DoDataExchange(DataExchange& exchange)
{
    exchange.exchangeText(kNewHolderNameId, holderName_);
}

void CNewRecordDlg::OnCancel()
{
    // Escape and the close box keep what the field holds, like OK.
    OnOK();
}
