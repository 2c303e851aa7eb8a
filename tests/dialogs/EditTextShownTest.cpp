#include "platform/dialog/CDialog.h"
#include "resources/DialogTemplates.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The rows holding the text's dark pixels in a picture of the widget.
int inkHeight(QWidget& widget)
{
    // On white, so that only the text can be dark.
    QImage picture(widget.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    widget.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    int top = picture.height();
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 96) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom < top ? 0 : bottom - top + 1;
}

struct FieldCase {
    const DialogTemplate* dialog;
    int fieldId;
    const char* text;
};

// Each record field shows its text whole: as tall as the same text in a label of the field's font.
TEST(EditTextShown, RecordFieldsShowTheirWholeText)
{
    const FieldCase cases[] = {
        {&kBestResultsTemplate, kBestHolderName1Id, "Jana"},
        {&kBestResultsTemplate, kBestTones1Id, "12"},
        {&kBestResultsTemplate, kBestHolderName2Id, "Anonym"},
        {&kBestResultsTemplate, kBestTones2Id, "0"},
        {&kNewRecordTemplate, kNewHolderNameId, "Jana Nováková"},
    };
    for (const FieldCase& c : cases) {
        CDialog dialog(*c.dialog);
        ASSERT_TRUE(dialog.Create());
        auto* field = qobject_cast<QLineEdit*>(dialog.GetDlgItem(c.fieldId));
        ASSERT_NE(field, nullptr) << c.fieldId;
        field->setText(QString::fromUtf8(c.text));
        field->deselect();
        field->clearFocus();
        QLabel label(QString::fromUtf8(c.text));
        label.setFont(field->font());
        label.adjustSize();
        const int expected = inkHeight(label);
        ASSERT_GT(expected, 0) << c.text;
        EXPECT_GE(inkHeight(*field), expected) << c.text << " in field " << c.fieldId;
    }
}

}  // namespace
