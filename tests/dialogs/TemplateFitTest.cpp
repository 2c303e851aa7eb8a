#include "platform/dialog/CDialog.h"
#include "resources/DialogTemplates.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <gtest/gtest.h>

namespace {

// Pixels a single line of text takes, ink included.
int lineWidth(const QFontMetrics& metrics, const QString& text)
{
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
}

QRect buttonTextArea(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

QRect groupTitleArea(const QGroupBox& box)
{
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    return box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
}

void expectTextFits(const QWidget& control)
{
    const QFontMetrics metrics = control.fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->text().isEmpty())
            return;  // the icon
        EXPECT_LE(lineWidth(metrics, label->text()), label->contentsRect().width()) << label->text().toStdString();
        EXPECT_LE(metrics.height(), label->contentsRect().height()) << label->text().toStdString();
    } else if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        const QRect area = buttonTextArea(*button);
        EXPECT_LE(lineWidth(metrics, button->text()), area.width()) << button->text().toStdString();
        EXPECT_LE(metrics.height(), area.height()) << button->text().toStdString();
    } else if (const auto* box = qobject_cast<const QGroupBox*>(&control)) {
        const QRect title = groupTitleArea(*box);
        EXPECT_TRUE(box->rect().contains(title)) << box->title().toStdString();
        EXPECT_LE(lineWidth(metrics, box->title()), title.width()) << box->title().toStdString();
        // The title stands in the middle of the top edge.
        EXPECT_LE(std::abs(title.center().x() - box->rect().center().x()), 1) << box->title().toStdString();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        EXPECT_GE(edit->height(), edit->minimumSizeHint().height());
    }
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
        const QWidget& control = *dialog.controlAt(i);
        EXPECT_TRUE(client.contains(control.geometry()));
        expectTextFits(control);
    }
}

INSTANTIATE_TEST_SUITE_P(AllDialogs, TemplateFit,
                         testing::Values(TemplateCase{"about", &kAboutTemplate},
                                         TemplateCase{"bestResults", &kBestResultsTemplate},
                                         TemplateCase{"newRecord", &kNewRecordTemplate}),
                         [](const testing::TestParamInfo<TemplateCase>& info) { return info.param.name; });

}  // namespace
