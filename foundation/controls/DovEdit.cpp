/*
 * Implements text, currency and combo controls that change colour while focused and carry a
 * caption label. In the text edit, typed and pasted characters pass one by one through a filter
 * chosen by the edit type. Leaving it runs completion, validation and look-up in that order,
 * provided the text is marked modified. The text stored on entry is what comes back on Escape or
 * when one of those steps throws. The currency edit keeps a number apart from its text, and the
 * combo box keeps a list of values parallel to its items.
 */
#include "foundation/controls/DovEdit.h"

#include "foundation/DovDateUtils.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovMath.h"
#include "foundation/DovPhoneNumber.h"
#include "foundation/DovStrUtils.h"
#include "foundation/controls/DovApplication.h"
#include "foundation/controls/DovColors.h"
#include "foundation/controls/DovEditPesquisa.h"
#include "foundation/controls/DovValidacoes.h"
#include "platform/DateTime.h"
#include "platform/DocumentosBR.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int QtNoLimit = 32767;  // room left when the edit has no maximum length

bool IsDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

bool IsAsciiLetter(QChar ch) {
    return (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'));
}

bool InRange(QChar ch, char first, char last) {
    return ch >= QLatin1Char(first) && ch <= QLatin1Char(last);
}

// A vehicle plate, old (AAA9999) or Mercosul (AAA9A99): letters in the
// first three places, a digit in the fourth, a letter or digit in the
// fifth, digits in the last two. Letters are taken in upper case.
QChar FiltraPlaca(QChar ch, int position) {
    QChar upper = ch.toUpper();
    bool letter = upper >= QLatin1Char('A') && upper <= QLatin1Char('Z');
    // Positions count from 0, so these are the three leading letters.
    if (position < 3) {
        return letter ? upper : QChar();
    }
    if (position == 4) {
        return letter || IsDigit(ch) ? upper : QChar();
    }
    // Positions 3, 5 and 6 arrive here, 4 having been handled above. Typing abc1d23 gives ABC1D23,
    // and an eighth character is refused.
    if (position < 7) {
        return IsDigit(ch) ? ch : QChar();
    }
    return QChar();
}

// The character that typing ch into text (at position) inserts, or a null
// character when the edit type refuses it.
QChar FiltraCaractere(TEditType type, const QString& text, int position, QChar ch) {
    switch (type) {
    case etCnpj:
    case etCpfCnpj:
        return IsAsciiLetter(ch) || IsDigit(ch) ? ch : QChar();
    case etCpf:
    case etFone:
    case etStrZero:
    case etIdentificador:
    case etEAN:
        return IsDigit(ch) ? ch : QChar();
    case etInteiro:
        if (ch == QLatin1Char('-')) {
            return text.contains(QLatin1Char('-')) ? QChar() : ch;
        }
        return IsDigit(ch) ? ch : QChar();
    case etValor: {
        // Comma and point both turn into the configured separator, and a second one is refused.
        // With a comma configured, typing 1.5 gives 1,5. A minus is accepted only while the text
        // is empty.
        const QChar separator = QLatin1Char(SysUtils::FormatSettings.DecimalSeparator);
        if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) {
            ch = separator;
            if (text.contains(separator)) {
                return QChar();
            }
        }
        if (ch == QLatin1Char('-') && !text.isEmpty()) {
            return QChar();
        }
        bool allowed = ch == QLatin1Char(',') || ch == QLatin1Char('-') || ch == QLatin1Char('.') || IsDigit(ch);
        return allowed ? ch : QChar();
    }
    case etData:
        // The range from comma to 9 takes in the comma, minus, point and slash besides the digits.
        // The range for etDataHora ends one character later to include the colon.
        return InRange(ch, ',', '9') || ch == QLatin1Char('\\') ? ch : QChar();
    case etHora:
        return IsDigit(ch) || ch == QLatin1Char(':') ? ch : QChar();
    case etDataHora:
        return ch == QLatin1Char(' ') || InRange(ch, ',', ':') || ch == QLatin1Char('\\') ? ch : QChar();
    case etPlacaVeiculo:
        return FiltraPlaca(ch, position);
    // Types without a case, such as etGeral, etCep and etMesAno, take any character here. The last
    // two get their shape in Completa.
    default:
        return ch;
    }
}

bool IsDelimiter(QChar ch) {
    return ch == QLatin1Char(' ') || ch == QLatin1Char('+') || ch == QLatin1Char(',') || ch == QLatin1Char('-') ||
           ch == QLatin1Char('.');
}

// Focus that moves to another window (a message, a menu) and back is not
// entering or leaving the control.
bool IsWindowSwitch(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// The light blue of the control that has the focus.
void ApplyFocusColour(QWidget* control, bool focused) {
    QPalette colours = control->palette();
    const QColor base = focused ? DovColors::FromColorCode(DovColors::ColorCodeFocused) : DovColors::WindowColor();
    // Both groups are set so that the colour stays the same when the window stops being the active
    // one.
    colours.setColor(QPalette::Active, QPalette::Base, base);
    colours.setColor(QPalette::Inactive, QPalette::Base, base);
    control->setPalette(colours);
}

QString ToQ(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool IsIntegerKind(TVarType type) {
    switch (type) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return true;
    default:
        return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// TDovBoundLabel and TDovLabelLink

TDovBoundLabel::TDovBoundLabel(QWidget* owner) : QLabel(owner->parentWidget()), FOwner(owner) {
    setObjectName(QStringLiteral("SubLabel"));
    setText(owner->objectName());
    setBuddy(owner);
    // The label is a sibling of the control, so Qt does not move it along. Watching the control's
    // events is how it learns of each change.
    owner->installEventFilter(this);
}

bool TDovBoundLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FOwner) {
        switch (event->type()) {
        case QEvent::ParentChange:
            // Qt hides a widget when its parent changes, so the layout call reached by falling
            // through is also what shows the label again.
            setParent(FOwner->parentWidget());
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (FLayout) {
                FLayout();
            }
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

TDovLabelLink::TDovLabelLink(QWidget* owner) : FOwner(owner), FLabel(new TDovBoundLabel(owner)) {
    // The size must be settled before Layout, which places the label by its width and height.
    FLabel->adjustSize();
    // The closure holds the address of this link. That holds good because the link cannot be
    // copied and its destructor empties the closure.
    FLabel->FLayout = [this] { Layout(); };
    Layout();
}

// The label is a child of the control's parent, which may have deleted it already; the guarded
// pointer is then null. The closure is emptied before the delete so that no event can call back
// into a link that is going away.
TDovLabelLink::~TDovLabelLink() {
    if (FLabel) {
        FLabel->FLayout = nullptr;
        delete FLabel.data();
    }
}

QString TDovLabelLink::Caption() const {
    return FLabel ? FLabel->text() : QString();
}

void TDovLabelLink::SetCaption(const QString& value) {
    if (FLabel) {
        FLabel->setText(value);
        FLabel->adjustSize();
    }
    Layout();
}

void TDovLabelLink::SetPosition(TLabelPosition value) {
    FPosition = value;
    Layout();
}

void TDovLabelLink::SetSpacing(int value) {
    FSpacing = value;
    Layout();
}

void TDovLabelLink::SetWidth(int value) {
    FWidth = value;
    Layout();
}

void TDovLabelLink::SetVisible(bool value) {
    FVisible = value;
    Layout();
}

QFont TDovLabelLink::Font() const {
    return FLabel ? FLabel->font() : QFont();
}

void TDovLabelLink::SetFont(const QFont& value) {
    if (FLabel) {
        FLabel->setFont(value);
        FLabel->adjustSize();
    }
    Layout();
}

void TDovLabelLink::SetBold(bool value) {
    if (FLabel) {
        QFont font = FLabel->font();
        font.setBold(value);
        FLabel->setFont(font);
        FLabel->adjustSize();
    }
    Layout();
}

void TDovLabelLink::Layout() {
    if (!FLabel) {
        return;
    }
    // Both rectangles are in the parent's coordinates. For a control at left 120, top 50, height
    // 24 and a label of 60 by 16 with the default spacing of 3 and width of 100, lpAbove gives
    // (120, 31), lpBelow (120, 77), lpLeftLeft (20, 54) and lpLeftRight (57, 54).
    const QRect e = FOwner->geometry();
    const int w = FLabel->width();
    const int h = FLabel->height();
    const int middle = e.top() + (e.height() - h) / 2;
    switch (FPosition) {
    case lpAbove:
        FLabel->move(e.left(), e.top() - h - FSpacing);
        break;
    case lpBelow:
        FLabel->move(e.left(), e.top() + e.height() + FSpacing);
        break;
    case lpLeftLeft:
        // The start is a fixed distance from the control whatever the caption's length, so labels
        // of controls in one column line up on their left edges.
        FLabel->move(e.left() - FWidth, middle);
        break;
    case lpLeftRight:
        FLabel->move(e.left() - w - FSpacing, middle);
        break;
    case lpRight:
        FLabel->move(e.left() + e.width() + FSpacing, middle);
        break;
    }
    // A label without a parent would be a window of its own.
    FLabel->setVisible(FVisible && !FOwner->isHidden() && FLabel->parentWidget() != nullptr);
}

// ---------------------------------------------------------------------------
// TDovCustomEdit

TDovCustomEdit::TDovCustomEdit(QWidget* parent)
    : QLineEdit(parent), FLabelLink(this), FPesquisa(std::make_unique<TDovEditPesquisa>(this)) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Dropped text would pass by the key filter.
    setAcceptDrops(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    setPalette(colours);
}

// Defined here because the unique_ptr needs the complete TDovEditPesquisa to delete it, and the
// header only declares that class.
TDovCustomEdit::~TDovCustomEdit() = default;

void TDovCustomEdit::SetEditType(TEditType value) {
    // Setting the same type again must not overwrite a display format or maximum length chosen by
    // the caller since.
    if (value == FEditType) {
        return;
    }
    FEditType = value;
    ApplyEditType();
    update();
}

void TDovCustomEdit::ApplyEditType() {
    struct Layout {
        const char* format;
        int maxLength;  // -1: unchanged
    };
    // With -1 the present limit stays. That is how etStrZero keeps the caller's MaxLength, which
    // Completa later passes to StrZero. The display format, in contrast, is replaced on each
    // change of type.
    Layout layout{"", -1};
    switch (FEditType) {
    case etValor: layout = {"#,##0.00", 15}; break;
    case etData: layout = {"", 10}; break;
    case etHora: layout = {"99:99;0; ", 5}; break;
    case etDataHora: layout = {"", 19}; break;
    case etDiaMes: layout = {"99/99;0; ", 5}; break;
    case etMesAno: layout = {"99/9999;0; ", 7}; break;
    case etCpf: layout = {"", 14}; break;
    case etCnpj:
    case etCpfCnpj: layout = {"", 18}; break;
    case etCep: layout = {"99.999-999;0; ", 10}; break;
    case etFone: layout = {"", 15}; break;
    case etPlacaVeiculo: layout = {"", 7}; break;
    default: break;
    }
    FDisplayFormat = layout.format;
    if (layout.maxLength >= 0) {
        SetMaxLength(layout.maxLength);
    }
    if (FEditType == etPlacaVeiculo) {
        SetLabelCaption(QStringLiteral("Placa"));
        setText(text().toUpper());
    }
}

void TDovCustomEdit::SetMaxLength(int value) {
    // The limit is held in this field and not given to QLineEdit, whose own maximum would also cut
    // text set by the program.
    FMaxLength = value < 0 ? 0 : value;
}

int TDovCustomEdit::Room() const {
    if (FMaxLength <= 0) {
        return QtNoLimit;
    }
    // Selected characters are about to be replaced, so they do not count. With a limit of 10, a
    // full text and 4 characters selected, there is room for 4. Text the program set beyond the
    // limit gives 0, not a negative number.
    int kept = int(text().size()) - int(selectedText().size());
    return std::max(0, FMaxLength - kept);
}

void TDovCustomEdit::SetObrigatorio(bool value) {
    FObrigatorio = value;
    FLabelLink.SetBold(value);
}

std::string TDovCustomEdit::Texto() const {
    return text().toStdString();
}

void TDovCustomEdit::SetTexto(const std::string& value) {
    QString shown = ToQ(value);
    if (FEditType == etPlacaVeiculo) {
        shown = shown.toUpper();
    }
    // setText clears the modified flag, so text set this way is not completed, validated or looked
    // up on exit unless the caller marks it as SetValue does.
    setText(shown);
}

int TDovCustomEdit::AsInteger() const {
    return SysUtils::StrToIntDef(SysUtils::Trim(Texto()), 0);
}

void TDovCustomEdit::SetValue(const Variant& value) {
    const TVarType kind = value.VarType();
    if (IsIntegerKind(kind)) {
        if (FEditType == etStrZero || FEditType == etIdentificador) {
            SetTexto(ZeroPadOrEmpty(value.AsInt64(), MaxLength()));
        } else {
            SetTexto(SysUtils::IntToStr(value.AsInt64()));
        }
    } else if (kind == varSingle || kind == varDouble || kind == varCurrency) {
        SetTexto(SysUtils::FormatFloat("0.00", value.AsDouble()));
    } else if (kind == varDate) {
        TDateTime date = value.AsDateTime();
        // A date whose number is 0 is shown as an empty edit.
        SetTexto(date.Value() == 0 ? std::string() : SysUtils::DateToStr(date));
    } else if (value.IsText()) {
        const std::string text = value.AsString();
        switch (FEditType) {
        case etCpf:
        case etCnpj:
        case etCpfCnpj: SetTexto(DocumentosBR::FormataCPFCNPJ(text)); break;
        case etCep: SetTexto(FormatCEP(text)); break;
        case etFone: SetTexto(FormatPhone(text)); break;
        default: SetTexto(text); break;
        }
    }
    // This must follow the branches above, since SetTexto clears the flag.
    setModified(true);
}

// Because the flag ends up cleared, leaving the edit after an Escape skips the exit steps.
void TDovCustomEdit::Undo() {
    setText(FTextoAoEntrar);
    setModified(false);
}

void TDovCustomEdit::Completa() {
    const std::string text = Texto();
    // An empty edit stays empty; without this return etInteiro, for one, would turn it into 0.
    if (text.empty()) {
        return;
    }
    switch (FEditType) {
    case etInteiro:
        // Leading zeros go, so 007 becomes 7, and a text that is not a number becomes 0.
        SetTexto(SysUtils::IntToStr(SysUtils::StrToIntDef(SysUtils::Trim(text), 0)));
        break;
    case etValor:
        SetTexto(SysUtils::FormatFloat(FDisplayFormat, double(TextToFloat(text))));
        break;
    case etData:
        SetTexto(SysUtils::DateToStr(CompleteDate(text)));
        break;
    case etHora:
        SetTexto(SysUtils::FormatDateTime("hh:nn", CompleteTime(text)));
        break;
    case etDataHora:
        SetTexto(SysUtils::DateTimeToStr(CompleteDateTime(text)));
        break;
    case etDiaMes:
        SetTexto(FormatMask(FDisplayFormat, CompleteDayMonth(text)));
        break;
    case etMesAno:
        SetTexto(CompleteMonthYear(text));
        break;
    case etCpf:
    case etCnpj:
    case etCpfCnpj:
        SetTexto(DocumentosBR::FormataCPFCNPJ(text));
        break;
    case etCep:
        // The digits are cut to eight, the number of digit places in the mask 99.999-999.
        SetTexto(FormatMask(FDisplayFormat, Utf8::Left(OnlyNumbers(text), 8)));
        break;
    case etFone:
        SetTexto(FormatPhone(text));
        break;
    case etStrZero: {
        int64_t number = SysUtils::StrToInt64Def(SysUtils::Trim(text), 0);
        // Zero, negative and unreadable numbers leave the text as it was typed.
        if (number > 0) {
            SetTexto(StrZero(Variant(static_cast<long long>(number)), MaxLength()));
        }
        break;
    }
    default:
        break;
    }
}

void TDovCustomEdit::Valida() {
    const std::string text = Texto();
    // An empty text passes for each type, and FObrigatorio is not consulted here.
    if (text.empty()) {
        return;
    }
    // An empty reason means the value is accepted, both here and in the answers of the
    // DocumentosBR functions.
    std::string reason;
    switch (FEditType) {
    case etHora:
        if (!HoraValida(text)) {
            reason = "Hora inválida: " + text;
        }
        break;
    case etCpf: reason = DocumentosBR::ValidaCPF(text); break;
    case etCnpj: reason = DocumentosBR::ValidaCNPJ(text); break;
    case etCpfCnpj: reason = DocumentosBR::ValidaCPFCNPJ(text); break;
    case etCep: reason = DocumentosBR::ValidaCEP(text); break;
    case etEAN: reason = DocumentosBR::ValidaGTIN(text); break;
    case etEmail:
        if (!EmailValido(text)) {
            reason = "E-mail inválido";
        }
        break;
    default:
        break;
    }
    if (!reason.empty()) {
        // The text goes before the throw, so a direct caller that catches the exception finds the
        // edit empty. DoExit puts the entry text back with Undo. The message is unaffected, as it
        // was built from a copy.
        clear();
        throw DovException(reason);
    }
}

bool TDovCustomEdit::Pesquisar() {
    // Results of an earlier look-up must not remain beside a new key, even when the text is empty
    // and no look-up follows.
    FPesquisa->LimpaResultados();
    if (OnPesquisa && text() == QLatin1String("0")) {
        // A refused search empties the edit, which also makes the look-up below skip itself.
        if (!OnPesquisa(this, FPesquisa->PesquisaNome, false)) {
            clear();
        }
    }
    bool accepted = true;
    if (!text().isEmpty()) {
        accepted = FPesquisa->Localiza();
    }
    if (OnValidate) {
        // The handler runs for an empty text too, and its answer replaces the one from Localiza.
        accepted = OnValidate(this);
        if (!accepted) {
            FPesquisa->LimpaResultados();
            clear();
            setModified(false);
        }
    }
    return accepted;
}

std::function<void(TDovCustomEdit*, IDataSet&)>& TDovCustomEdit::OnRecordFound() {
    return FPesquisa->OnRecordFound;
}

std::function<bool(TDovCustomEdit*)>& TDovCustomEdit::OnRecordNotFound() {
    return FPesquisa->OnRecordNotFound;
}

void TDovCustomEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Shift is left out of the test, so capitals still count as plain typing.
    const bool plain = (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;

    // This has to come before the printable characters, or Space would be typed. While OnPesquisa
    // is set, Space therefore opens the search and cannot be entered from the keyboard.
    if (OnPesquisa && plain && (key == Qt::Key_Space || key == Qt::Key_F2 || key == Qt::Key_F3 || key == Qt::Key_F4)) {
        std::string name = FPesquisa->PesquisaNome;
        // The key is told to the handler through the name: a PesquisaNome of Itens arrives as
        // F3Itens or F4Itens, and unchanged for Space and F2.
        if (key == Qt::Key_F3) {
            name = "F3" + name;
        } else if (key == Qt::Key_F4) {
            name = "F4" + name;
        }
        DovApplication::Guard([&] { OnPesquisa(this, name, true); });
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape && plain) {
        Undo();
        event->accept();
        return;
    }
    if (key == Qt::Key_Backspace && (modifiers & Qt::ControlModifier)) {
        DeleteWordBack();
        event->accept();
        return;
    }
    // The base class would insert the clipboard unfiltered, so the shortcut is caught before it
    // gets there.
    if (event->matches(QKeySequence::Paste)) {
        FilteredPaste();
        event->accept();
        return;
    }
    const QString typed = event->text();
    if (plain && !typed.isEmpty() && typed.at(0).isPrint()) {
        for (QChar ch : typed) {
            // The position is taken anew for each character, since an insert replaces the
            // selection and moves the cursor.
            int position = hasSelectedText() ? selectionStart() : cursorPosition();
            QChar accepted = FiltraCaractere(FEditType, text(), position, ch);
            if (!accepted.isNull() && Room() > 0) {
                insert(QString(accepted));
                setModified(true);
            }
        }
        // Accepted even when the filter refused everything, so that a refused character does not
        // travel on to the parent widget.
        event->accept();
        return;
    }
    // Cursor movement, Delete and plain Backspace carry no printable text and are left to the base
    // class.
    QLineEdit::keyPressEvent(event);
}

void TDovCustomEdit::FilteredPaste() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString source = clipboard->text();
    QString current = text();
    int position = hasSelectedText() ? selectionStart() : cursorPosition();
    QString filtered;
    for (QChar ch : source) {
        // Each character is judged against the text as it would stand with the ones already
        // accepted, so a repeat inside the pasted text is caught as well.
        QString context = current;
        context.insert(position, filtered);
        // The position advances only with accepted characters. Pasting abc-1d23 into an empty
        // plate edit drops the hyphen at position 3, tries the 1 at the same place and gives
        // ABC1D23.
        QChar accepted = FiltraCaractere(FEditType, context, position + int(filtered.size()), ch);
        if (!accepted.isNull()) {
            filtered += accepted;
        }
    }
    // The clipboard receives the filtered text before it is cut to the room left, so later pastes
    // elsewhere get that text too.
    clipboard->setText(filtered);
    if (filtered.size() > Room()) {
        filtered.truncate(Room());
    }
    insert(filtered);
    setModified(true);
}

void TDovCustomEdit::DeleteWordBack() {
    if (hasSelectedText()) {
        backspace();
        return;
    }
    const QString current = text();
    const int end = cursorPosition();
    int start = end;
    // Delimiters next to the cursor go first, then the word before them. With the cursor at the
    // end of "12.345 ", the space and 345 are removed and "12." remains.
    while (start > 0 && IsDelimiter(current.at(start - 1))) {
        --start;
    }
    while (start > 0 && !IsDelimiter(current.at(start - 1))) {
        --start;
    }
    if (start < end) {
        cursorBackward(true, end - start);
        backspace();
        setModified(true);
    }
}

void TDovCustomEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // The standard menu's Paste is known by the shortcut written after its
    // text, whatever the language of the text.
    const QString pasteKeys =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->text().endsWith(pasteKeys)) {
            // The standard action would paste unfiltered, so its connection is removed before the
            // filtered one is made.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { FilteredPaste(); });
        }
    }
    // The caller owns the standard menu, and popup returns at once, so the menu has to delete
    // itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TDovCustomEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Focus coming back from a menu or another window finds the flag still set. DoEnter then does
    // not run again and the text kept for Undo is not overwritten.
    if (!FEntered) {
        FEntered = true;
        DoEnter();
    }
}

void TDovCustomEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (FEntered && !IsWindowSwitch(event->reason())) {
        FEntered = false;
        DoExit();
    }
}

void TDovCustomEdit::DoEnter() {
    // Stored before a phone is reduced to its digits, so Undo gives back the text in the form it
    // had on entry.
    FTextoAoEntrar = text();
    ApplyFocusColour(this, true);
    if (OnHintString) {
        DovApplication::Guard([&] { OnHintString(this, FHintString); });
    }
    if (FEditType == etFone) {
        SetTexto(DigitsOnly(Texto()));
        setModified(false);
    }
}

void TDovCustomEdit::RestoreFocusLater() {
    QPointer<TDovCustomEdit> self(this);
    // A zero timer waits until the focus change in progress is finished; taking the focus back
    // inside it would interfere with that change. By then the edit may be gone, hidden or
    // disabled, hence the checks.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible() && self->isEnabled()) {
            self->setFocus(Qt::OtherFocusReason);
        }
    });
}

void TDovCustomEdit::DoExit() {
    ApplyFocusColour(this, false);
    if ((FEditType == etData || FEditType == etDataHora) && text().isEmpty() && FDataPadrao != TDataPadrao::None) {
        TDateTime today = SysUtils::DateOf(DovDateUtils::Clock());
        int year = 0;
        int month = 0;
        int day = 0;
        SysUtils::DecodeDate(today, year, month, day);
        // DataAtual needs no branch of its own, as the date starts out as today.
        TDateTime date = today;
        if (FDataPadrao == TDataPadrao::PrimeiroDiaDoMes) {
            date = SysUtils::EncodeDate(year, month, 1);
        } else if (FDataPadrao == TDataPadrao::UltimoDiaDoMes) {
            date = SysUtils::EncodeDate(year, month, SysUtils::DaysInAMonth(year, month));
        }
        // Setting the default clears the modified flag, so the steps below do not run for it.
        SetTexto(FEditType == etData ? SysUtils::DateToStr(date) : SysUtils::DateTimeToStr(date));
    }
    // The flag is read once, before Completa, whose SetTexto calls clear it. The order matters:
    // Valida judges the completed text, and Pesquisar looks up what passed.
    if (isModified()) {
        try {
            Completa();
            Valida();
            // A refusal without an exception returns the focus but does not restore the entry
            // text.
            if (!Pesquisar()) {
                RestoreFocusLater();
            }
        } catch (...) {
            // Nothing may be thrown out of a Qt event handler, so the exception is handed over for
            // later. Undo comes first because Valida may have emptied the edit.
            Undo();
            RestoreFocusLater();
            DovApplication::PostException(std::current_exception());
        }
    }
    if (OnHintString) {
        DovApplication::Guard([&] { OnHintString(this, QStringList()); });
    }
}

TDovEdit::TDovEdit(QWidget* parent) : TDovCustomEdit(parent) {}

// ---------------------------------------------------------------------------
// TDovCustomCurrencyEdit

TDovCustomCurrencyEdit::TDovCustomCurrencyEdit(QWidget* parent) : QLineEdit(parent), FLabelLink(this) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ShowValue();
}

void TDovCustomCurrencyEdit::SetDisplayFormat(std::string value) {
    FDisplayFormat = std::move(value);
    // While the edit has the focus, redrawing the value would wipe out what the user is typing.
    // The new format then takes effect on exit.
    if (!hasFocus()) {
        ShowValue();
    }
}

void TDovCustomCurrencyEdit::SetValue(double value) {
    FValue = value;
    ShowValue();
}

void TDovCustomCurrencyEdit::ShowValue() {
    // The text is only a picture of FValue, and setText clears the modified flag. A value of 1.234
    // shown with two decimals therefore remains 1.234 when the user passes through without typing.
    setText(ToQ(SysUtils::FormatFloat(FDisplayFormat, FValue)));
}

void TDovCustomCurrencyEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (FEntered) {
        return;
    }
    FEntered = true;
    ApplyFocusColour(this, true);
    if (OnHintString) {
        DovApplication::Guard([&] { OnHintString(this, FHintString); });
    }
}

void TDovCustomCurrencyEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!FEntered || IsWindowSwitch(event->reason())) {
        return;
    }
    FEntered = false;
    ApplyFocusColour(this, false);
    if (isModified()) {
        FValue = double(TextToFloat(text().toStdString()));
    }
    // Must follow the reading of the typed text, which it replaces with the formatted value.
    ShowValue();
    if (OnHintString) {
        DovApplication::Guard([&] { OnHintString(this, QStringList()); });
    }
}

// ---------------------------------------------------------------------------
// TDovCustomComboBox

TDovCustomComboBox::TDovCustomComboBox(QWidget* parent) : QComboBox(parent), FLabelLink(this) {}

void TDovCustomComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    ApplyFocusColour(this, true);
}

void TDovCustomComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening the drop-down list moves the focus to a popup, and the combo keeps its colour
    // meanwhile. No entered flag is needed, since colouring it twice changes nothing.
    if (!IsWindowSwitch(event->reason())) {
        ApplyFocusColour(this, false);
    }
}

void TDovCustomComboBox::AddItem(const QString& caption, const Variant& value) {
    addItem(caption);
    // Items and values are matched by position alone, so both lists have to grow together.
    FValues.push_back(value);
}

Variant TDovCustomComboBox::Value() const {
    int index = currentIndex();
    // The index is -1 when nothing is chosen. It can also lie past the values if items were added
    // through QComboBox's own methods.
    if (index < 0 || size_t(index) >= FValues.size()) {
        return Variant();
    }
    return FValues[size_t(index)];
}

void TDovCustomComboBox::Clear() {
    clear();
    // If the old values stayed, items added afterwards would be paired with them.
    FValues.clear();
}
