/*
 * Edits the stored item texts one at a time. The number box picks the item: a digits-only
 * validator and a key filter keep it numeric, numberChanged clamps it to kFirstItem..kLastItem by
 * rewriting the text, and only an in-range value reaches showItem, which reads the text through
 * the context's itemTexts and keeps a copy in m_stored. The previous and next buttons only rewrite
 * the number, so they pass through the same clamping. Saving writes the edit box's text back under
 * m_item, with its line breaks matched to the stored text's.
 */
#include "SettingsItemTab.h"

#include "Fonts.h"
#include "NumberText.h"
#include "UserSchema.h"
#include "WindowsColour.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The tab's own texts.
namespace Texts {
const QString kNumberCaption = QStringLiteral("شماره سوال :");
const QString kPrevious = QStringLiteral("<<<قبلي");
const QString kNext = QStringLiteral("بعدي >>>");
const QString kSave = QStringLiteral("ذخيره ");
const QString kSaved = QStringLiteral("ذخيره شد");
const QString kDigitsOnly = QStringLiteral("شما بايد عدد وارد كنيد");
const QString kMessageTitle = QStringLiteral("پيام");
const QString kReadFailed = QStringLiteral("متن سوال خوانده نشد.");
const QString kSaveFailed = QStringLiteral("متن سوال ذخيره نشد.");
}  // namespace Texts

constexpr int kFirstItem = 1;
constexpr int kLastItem = UserSchema::kItemCount;
// Given in the Windows colour form that WindowsColour::toQColor reads; used as the base colour of
// both the number box and the text box.
constexpr qint32 kBoxColour = 0x00BAB058;

}  // namespace

SettingsItemTab::SettingsItemTab(std::shared_ptr<AppContext> context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("SettingsItemTab"));
    setLayoutDirection(Qt::RightToLeft);
    buildUi();
    // Needed because the box's starting text "1" is set before textChanged is connected and so
    // shows nothing by itself.
    showItem(kFirstItem);
}

void SettingsItemTab::buildUi()
{
    const QFont font = Fonts::font(Fonts::kNazanin, 15.75, true);
    QPalette boxPalette = palette();
    boxPalette.setColor(QPalette::Base, WindowsColour::toQColor(kBoxColour));

    m_number = new QLineEdit(QStringLiteral("1"), this);
    m_number->setObjectName(QStringLiteral("QNummer"));
    m_number->setAlignment(Qt::AlignCenter);
    m_number->setFont(font);
    m_number->setPalette(boxPalette);
    m_number->setMaximumWidth(120);
    // Pasting cannot bring in anything but digits either.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_number));
    // The filter warns on keys the validator would silently drop.
    m_number->installEventFilter(this);
    connect(m_number, &QLineEdit::textChanged, this, &SettingsItemTab::numberChanged);

    auto* caption = new QLabel(Texts::kNumberCaption, this);
    caption->setObjectName(QStringLiteral("Lbl2(10)"));
    caption->setFont(Fonts::font(Fonts::kNazanin, 12, true));

    m_previous = new QPushButton(Texts::kPrevious, this);
    m_previous->setObjectName(QStringLiteral("PushButton4"));
    m_next = new QPushButton(Texts::kNext, this);
    m_next->setObjectName(QStringLiteral("PushButton5"));
    connect(m_previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { step(+1); });

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text2"));
    m_text->setFont(font);
    m_text->setPalette(boxPalette);
    m_text->setLayoutDirection(Qt::RightToLeft);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QTextOption option = m_text->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    m_text->document()->setDefaultTextOption(option);

    m_save = new QPushButton(Texts::kSave, this);
    m_save->setObjectName(QStringLiteral("PushButton7"));
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &SettingsItemTab::save);

    // Right to left: next at the right end, then the caption and the box, previous at the left end.
    auto* row = new QHBoxLayout;
    row->addWidget(m_next);
    row->addStretch();
    row->addWidget(caption);
    row->addWidget(m_number);
    row->addStretch();
    row->addWidget(m_previous);

    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(m_save);
    saveRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_text, 1);
    layout->addLayout(saveRow);
}

bool SettingsItemTab::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the number box are looked at; everything else goes to the base class.
    if (watched == m_number && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Delete edits rather than types, though some platforms give it the text DEL.
        const bool typesSomething = !text.isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab
                                    && key->key() != Qt::Key_Escape && key->key() != Qt::Key_Delete;
        const QChar c = text.isEmpty() ? QChar() : text.front();
        // For example typing "a" beeps, shows the digits-only notice and is swallowed; arrow keys
        // carry no text and pass untouched.
        const bool allowed = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return
                             || key->key() == Qt::Key_Enter || (c >= u'0' && c <= u'9');
        if (typesSomething && !allowed) {
            QApplication::beep();
            m_context->dialogs->notice(this, Texts::kDigitsOnly);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsItemTab::numberChanged(const QString& text)
{
    // Each correction changes the text again and so comes back here with a number in range.
    if (text.isEmpty()) {
        m_number->setText(QString::number(kFirstItem));
        return;
    }
    const double value = NumberText::value(text);
    // A value past the last item, such as a typed third digit, is replaced by kLastItem, which
    // re-enters here and shows that item.
    if (value > kLastItem) {
        m_number->setText(QString::number(kLastItem));
        return;
    }
    // "0" or "00" become 1 in the same way.
    if (value < kFirstItem) {
        m_number->setText(QString::number(kFirstItem));
        return;
    }
    showItem(static_cast<int>(value));
}

void SettingsItemTab::step(int delta)
{
    // At item 1, previous writes "0", which numberChanged turns back to "1" and so shows item 1
    // again; next at the last item is clamped alike.
    const int current = static_cast<int>(NumberText::value(m_number->text()));
    m_number->setText(QString::number(current + delta));
}

void SettingsItemTab::showItem(int item)
{
    // Set before the read, so save targets the item named in the box even when its text could not
    // be read.
    m_item = item;
    const auto text = m_context->itemTexts->text(item);
    if (!text.ok()) {
        // On a failed read both the copy and the box are emptied, so a save writes an empty text
        // for this item.
        m_stored.clear();
        m_text->clear();
        m_context->dialogs->message(this, Texts::kReadFailed + QLatin1Char('\n') + text.error(), Texts::kMessageTitle,
                                    Dialogs::Icon::Critical);
        return;
    }
    m_stored = text.value();
    m_text->setPlainText(m_stored);
}

QString SettingsItemTab::editedText() const
{
    // The raw text keeps non-breaking spaces; only the paragraph marks become line breaks.
    QString text = m_text->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // The edit box shows CR LF as one line break; keep the stored text's own line breaks.
    if (m_stored.contains(QLatin1String("\r\n")))
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void SettingsItemTab::save()
{
    // Writes whatever the box holds, whether or not it was changed.
    const Status status = m_context->itemTexts->setText(m_item, editedText());
    if (!status.ok()) {
        m_context->dialogs->message(this, Texts::kSaveFailed + QLatin1Char('\n') + status.error(), Texts::kMessageTitle,
                                    Dialogs::Icon::Critical);
        return;
    }
    m_context->dialogs->notice(this, Texts::kSaved);
}
