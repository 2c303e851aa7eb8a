#pragma once

#include "engine/GameTypes.h"
#include "platform/dialog/CDialog.h"

class RecordStore;

// Congratulates on a new best result and asks for the holder's name,
// proposing the current holder of that game's record. However it is closed,
// the name in the field is stored.
class CNewRecordDlg : public CDialog {
    Q_OBJECT

public:
    CNewRecordDlg(RecordStore& store, GameMode mode, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DataExchange& exchange) override;
    void OnOK() override;
    void OnCancel() override;  // stores the name too

private:
    RecordStore& store_;
    QString holderName;
    GameMode mode;
};
