#pragma once
// The base form of Veredor's routine screens: a title bar, the main panel
// that holds the screen's own controls, and a bottom bar with Confirmar,
// Cancelar and Sair. The form sees keys before its controls: Esc is Sair.
//
// Create it with new: closing the form asks for it to be freed once the
// current event has been handled, and code that frees it right after its
// modal run (delete after exec) frees it only once.

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;
class QToolBar;
class TRinBox;

class TFPaiRotinaVdr : public QDialog {
    Q_OBJECT
public:
    explicit TFPaiRotinaVdr(QWidget* parent = nullptr);
    ~TFPaiRotinaVdr() override;

    // An edit began: Confirmar and Cancelar on, Sair off (unless suppressed).
    virtual void ConfereEdicao();
    // Ends a pending edit (the focused control is left) and answers true.
    virtual bool Valida();

    virtual void btConfirmarClick();
    virtual void btCancelarClick();
    // Closes the form when Cancelar is off or hidden; otherwise only when
    // the user confirms abandoning the data typed.
    virtual void btSairClick();
    // The form's own handling of a key before the focused control sees it;
    // true when the key was used. Esc runs this form's Sair, never a
    // descendant's.
    virtual bool FormKeyDown(QKeyEvent* event);

    bool SuprimeConfereEdicao() const { return FSuprimeConfereEdicao; }
    void SetSuprimeConfereEdicao(bool value) { FSuprimeConfereEdicao = value; }

    QLabel* ImageTitulo;
    QLabel* LTitulo;
    TRinBox* PanelPrincipal;
    QWidget* PanelBotoes;
    QToolBar* ToolBar;
    QPushButton* btConfirmar;
    QPushButton* btCancelar;
    QPushButton* btSair;

protected:
    // No active control, Confirmar and Cancelar off, Sair on, and the focus
    // on the main panel's first control.
    virtual void FormShow();
    virtual void FormClose();

    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The main panel's first control that takes the focus, or nullptr.
    QWidget* PrimeiroControle() const;
    void EstadoInicial();

private:
    bool FSuprimeConfereEdicao = false;
};
