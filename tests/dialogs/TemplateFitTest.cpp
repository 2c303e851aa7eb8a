#include "platform/dialog/CDialog.h"
#include "resources/DialogTemplates.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The extent of the text's ink: the dark pixels in a picture of the control, inside a button's frame.
QSize inkExtent(QWidget& control)
{
    const QImage picture = control.grab().toImage();
    const int frame = qobject_cast<QPushButton*>(&control) ? 3 : 0;
    QRect ink;
    for (int y = frame; y < picture.height() - frame; ++y)
        for (int x = frame; x < picture.width() - frame; ++x)
            if (qGray(picture.pixel(x, y)) < 96)
                ink |= QRect(x, y, 1, 1);
    return ink.size();
}

// A text that fits shows all its ink: given twice the room, the control shows it no wider or taller,
// but for a pixel that anti-aliasing draws a shade darker at another position.
void expectTextFits(QWidget& control, const QString& text)
{
    if (text.isEmpty() || qobject_cast<QLineEdit*>(&control))
        return;  // the icon, and the field the player types into
    const QSize size = control.size();
    const QSize shown = inkExtent(control);
    control.resize(size.width() * 2, size.height() * 2);
    const QSize whole = inkExtent(control);
    control.resize(size);
    EXPECT_GT(whole.width(), 0) << text.toStdString();
    EXPECT_GE(shown.width(), whole.width() - 1) << text.toStdString();
    EXPECT_GE(shown.height(), whole.height() - 1) << text.toStdString();
}

QString textOf(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text();
    if (const auto* button = qobject_cast<const QPushButton*>(&control))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(&control))
        return box->title();
    return {};
}

struct TemplateCase {
    const char* name;
    const DialogTemplate* dialogTemplate;
};

void PrintTo(const TemplateCase& c, std::ostream* out)
{
    *out << c.name;
}

class TemplateFit : public testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateFit, EveryTextFitsItsControlAndEveryControlLiesInsideTheDialog)
{
    CDialog dialog(*GetParam().dialogTemplate);
    ASSERT_TRUE(dialog.Create());
    const QRect client = dialog.rect();
    for (std::size_t i = 0; i < GetParam().dialogTemplate->controls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "control " << i + 1);
        QWidget& control = *dialog.controlAt(i);
        EXPECT_TRUE(client.contains(control.geometry()));
        expectTextFits(control, textOf(control));
    }
}

INSTANTIATE_TEST_SUITE_P(AllDialogs, TemplateFit,
                         testing::Values(TemplateCase{"about", &kAboutTemplate},
                                         TemplateCase{"bestResults", &kBestResultsTemplate},
                                         TemplateCase{"newRecord", &kNewRecordTemplate}),
                         [](const testing::TestParamInfo<TemplateCase>& info) { return info.param.name; });

}  // namespace
