#pragma once

#include "platform/dialog/CDialog.h"

class RecordStore;

// The table of best results of both games. It shows what the store held
// when it was built; what the player edits in it is thrown away.
class CBestResultsDlg : public CDialog {
    Q_OBJECT

public:
    explicit CBestResultsDlg(const RecordStore& store, QWidget* parent = nullptr);

protected:
    void DoDataExchange(DataExchange& exchange) override;

private:
    QString holderName1_;
    QString holderName2_;
    int bestTones1_ = 0;
    int bestTones2_ = 0;
};
