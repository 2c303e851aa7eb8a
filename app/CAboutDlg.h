#pragma once

#include "platform/dialog/CDialog.h"

// The about box: the program, its maker, the rules of the game and its
// keys. It shows fixed texts and changes nothing.
class CAboutDlg : public CDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
