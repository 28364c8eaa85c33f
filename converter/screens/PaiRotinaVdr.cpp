/*
 * Builds the routine screens' common frame and runs its two states: at rest (Sair on) and editing
 * (Confirmar and Cancelar on). EstadoInicial sets the first on show, confirm and cancel;
 * ConfereEdicao sets the second. Whether Cancelar is enabled also serves as the mark of a pending
 * edit, which btSairClick reads before closing. Keys arrive through a filter on the whole
 * application, which offers them to FormKeyDown ahead of the focused control. Closing goes through
 * done, which hides the dialog and then has it freed later.
 */
#include "converter/screens/PaiRotinaVdr.h"

#include "converter/screens/UMensagemVdr.h"
#include "foundation/controls/DovApplication.h"
#include "foundation/controls/RinBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TFPaiRotinaVdr::TFPaiRotinaVdr(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FPaiRotinaVdr"));
    setWindowTitle(QStringLiteral("Titulo"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    QWidget* titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("PanelTitulo"));
    ImageTitulo = new QLabel(titleBar);
    ImageTitulo->setObjectName(QStringLiteral("ImageTitulo"));
    ImageTitulo->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    LTitulo = new QLabel(QStringLiteral("<Titulo do formulário>"), titleBar);
    LTitulo->setObjectName(QStringLiteral("LTitulo"));
    // Plain text keeps the label from reading angle brackets, as in the default caption, as
    // markup.
    LTitulo->setTextFormat(Qt::PlainText);
    QFont titleFont = LTitulo->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    LTitulo->setFont(titleFont);
    QHBoxLayout* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(6, 4, 6, 4);
    titleLayout->addWidget(ImageTitulo);
    titleLayout->addWidget(LTitulo, 1);

    PanelPrincipal = new TRinBox(this);
    PanelPrincipal->setObjectName(QStringLiteral("PanelPrincipal"));
    // The screen's own colour shows through; its controls show the focus.
    PanelPrincipal->SetParentColor(true);

    PanelBotoes = new QWidget(this);
    PanelBotoes->setObjectName(QStringLiteral("PanelBotoes"));
    ToolBar = new QToolBar(PanelBotoes);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    btConfirmar = new QPushButton(QStringLiteral("&Confirmar"), PanelBotoes);
    btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
    btCancelar = new QPushButton(QStringLiteral("C&ancelar"), PanelBotoes);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btSair = new QPushButton(QStringLiteral("Sai&r"), PanelBotoes);
    btSair->setObjectName(QStringLiteral("btSair"));
    for (QPushButton* button : {btConfirmar, btCancelar, btSair}) {
        // Enter moves between fields on these screens; it presses no button.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    QHBoxLayout* buttons = new QHBoxLayout(PanelBotoes);
    buttons->setContentsMargins(6, 4, 6, 4);
    // The tool bar takes all the spare width, which keeps the three buttons at the right edge.
    buttons->addWidget(ToolBar, 1);
    buttons->addWidget(btConfirmar);
    buttons->addWidget(btCancelar);
    buttons->addWidget(btSair);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    layout->addWidget(PanelPrincipal, 1);
    layout->addWidget(PanelBotoes);

    // The lambdas call virtual methods, so a descendant's override runs without connecting
    // anything again. Guard surrounds each handler because an exception must not escape into Qt's
    // event loop.
    connect(btConfirmar, &QPushButton::clicked, this, [this] { DovApplication::Guard([this] { btConfirmarClick(); }); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { DovApplication::Guard([this] { btCancelarClick(); }); });
    connect(btSair, &QPushButton::clicked, this, [this] { DovApplication::Guard([this] { btSairClick(); }); });

    // The form sees every key of its controls first.
    qApp->installEventFilter(this);
}

TFPaiRotinaVdr::~TFPaiRotinaVdr() {
    // Done before the base destructors delete the child controls, so that events raised by the
    // teardown no longer come to this form.
    qApp->removeEventFilter(this);
}

QWidget* TFPaiRotinaVdr::PrimeiroControle() const {
    // The focus chain is a ring in tab order, so the walk ends when it is back at the panel;
    // changing the tab order changes which control is first. Visibility is asked relative to the
    // form, so the answer holds even while the form itself is not shown.
    QWidget* candidate = PanelPrincipal->nextInFocusChain();
    while (candidate && candidate != PanelPrincipal) {
        if (PanelPrincipal->isAncestorOf(candidate) && (candidate->focusPolicy() & Qt::TabFocus) &&
            candidate->isEnabled() && candidate->isVisibleTo(const_cast<TFPaiRotinaVdr*>(this))) {
            return candidate;
        }
        candidate = candidate->nextInFocusChain();
    }
    return nullptr;
}

void TFPaiRotinaVdr::EstadoInicial() {
    // The focus is dropped before the buttons are set: if leaving the control reports an edit
    // through ConfereEdicao, the lines below still have the last word. The new focus comes last
    // because disabling a focused button moves the focus away.
    if (QWidget* active = focusWidget()) {
        active->clearFocus();
    }
    btConfirmar->setEnabled(false);
    btCancelar->setEnabled(false);
    btSair->setEnabled(true);
    if (QWidget* first = PrimeiroControle()) {
        first->setFocus(Qt::OtherFocusReason);
    }
}

void TFPaiRotinaVdr::FormShow() {
    EstadoInicial();
}

void TFPaiRotinaVdr::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored;
    // resetting then would drop the mark of an edit in progress.
    if (!event->spontaneous()) {
        DovApplication::Guard([this] { FormShow(); });
    }
}

void TFPaiRotinaVdr::btConfirmarClick() {
    EstadoInicial();
}

void TFPaiRotinaVdr::btCancelarClick() {
    EstadoInicial();
}

void TFPaiRotinaVdr::ConfereEdicao() {
    // While suppressed, the buttons keep the state they had, so a change made then does not count
    // as a pending edit.
    if (FSuprimeConfereEdicao) {
        return;
    }
    btConfirmar->setEnabled(true);
    btCancelar->setEnabled(true);
    btSair->setEnabled(false);
}

bool TFPaiRotinaVdr::Valida() {
    // Leaving the control makes its focus-out handling run before the caller goes on to use the
    // values.
    if (QWidget* active = focusWidget()) {
        active->clearFocus();
    }
    return true;
}

void TFPaiRotinaVdr::btSairClick() {
    // The question is reached only with Cancelar enabled and not hidden. After ConfereEdicao it is
    // asked, and a refusal leaves the form open; after EstadoInicial the form closes at once. Esc
    // comes here even while the Sair button is disabled, so this test must not rely on that
    // button.
    if (!btCancelar->isEnabled() || btCancelar->isHidden() ||
        ExibeMensagem("Deseja abandonar os dados digitados ?", 5)) {
        close();
    }
}

bool TFPaiRotinaVdr::FormKeyDown(QKeyEvent* event) {
    // The keypad flag is ignored, but Esc with Shift, Ctrl or Alt is not taken.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        TFPaiRotinaVdr::btSairClick();
        // The key counts as used even when the user chose to stay; passed on, it could reach
        // QDialog, whose own Esc handling rejects the dialog without asking.
        return true;
    }
    return false;
}

bool TFPaiRotinaVdr::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees events for objects of the whole application. The widget test also makes the
    // cast below valid, and keeps out the window object that receives a key before its widgets do.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !isVisible()) {
        return QDialog::eventFilter(watched, event);
    }
    // A key reaches the focused control first and may then travel up to
    // its parents: the form takes it once, on its way to the focused one
    // (or to the form itself when nothing has the focus).
    QWidget* target = static_cast<QWidget*>(watched);
    QWidget* focused = QApplication::focusWidget();
    bool first = focused ? target == focused : target == this;
    if (!first || target->window() != this) {
        return QDialog::eventFilter(watched, event);
    }
    // Stays false when FormKeyDown raises before answering, so the key is then not marked as used.
    bool used = false;
    DovApplication::Guard([&] { used = FormKeyDown(static_cast<QKeyEvent*>(event)); });
    return used || QDialog::eventFilter(watched, event);
}

void TFPaiRotinaVdr::done(int result) {
    // The base call hides the dialog and stores the result first, so FormClose and its overrides
    // run on a form already closed. Accept, reject and the closing of a visible dialog all pass
    // through here.
    QDialog::done(result);
    FormClose();
}

void TFPaiRotinaVdr::FormClose() {
    // Freed once the current event is handled; code that deletes the form
    // first cancels this.
    deleteLater();
}
