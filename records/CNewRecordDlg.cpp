#include "records/CNewRecordDlg.h"

#include "records/RecordStore.h"
#include "resources/DialogTemplates.h"

CNewRecordDlg::CNewRecordDlg(RecordStore& store, GameMode mode, QWidget* parent)
    : CDialog(kNewRecordTemplate, parent), store_(store), mode(mode)
{
    holderName = store_.readHolderName(mode);
}

void CNewRecordDlg::DoDataExchange(DataExchange& exchange)
{
    exchange.exchangeText(kNewHolderNameId, holderName);
}

void CNewRecordDlg::OnOK()
{
    UpdateData(true);
    store_.writeHolderName(mode, holderName);
    CDialog::OnOK();
}

void CNewRecordDlg::OnCancel()
{
    OnOK();
}
