/*
 * Ties the about box to its template; CGameApp shows it modally.
 */
#include "app/CAboutDlg.h"

#include "resources/DialogTemplates.h"

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(kAboutTemplate, parent)
{}
