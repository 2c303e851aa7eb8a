#pragma once

#include "engine/GameTypes.h"
#include "platform/dialog/CDialog.h"

class RecordStore;

// Congratulates on a new best result and asks for the holder's name,
// proposing the current holder of that game's record. However it is closed,
// it ends with the field's text in name(); the caller stores the record, so
// that the name and the result are written together.
class CNewRecordDlg : public CDialog {
    Q_OBJECT

public:
    CNewRecordDlg(const RecordStore& store, GameMode mode, QWidget* parent = nullptr);

    // The proposal until the dialog closes, then the name in the field.
    const QString& name() const { return holderName_; }

protected:
    void DoDataExchange(DataExchange& exchange) override;
    void OnCancel() override;  // takes the name too

private:
    QString holderName_;
};
