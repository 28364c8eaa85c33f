#pragma once
// Veredor's modal message dialog, through which the program tells and asks
// the user. ExibeMensagem(texto, tipo) shows texto in the dialog of one of
// ten kinds and answers true exactly when the user pressed "Sim":
//
//   0 "Ação"               confirm picture, Sim (focused) and Não
//   1 "Ação"               question picture, Sim and Não (focused)
//   2 "Aviso"              warning picture, Continuar
//   3 "Aviso"              error picture, Continuar
//   4 "Sucesso"            confirm picture, Continuar
//   5 "Ação"               question picture, Sim (focused) and Não
//   6 "Ação"               cancel picture, Sim (focused) and Não
//   7 "Cancelamento"       cancel picture, Sim and Não (focused)
//   8 "Aviso"              error picture, "Pressione <ESC>" (only Esc leaves)
//   9 "Aviso de bloqueio"  blocked-client picture, Continuar
//
// Any other kind shows the text under "Atenção" with no picture and no
// button. Esc answers no in every kind.

#include <QDialog>
#include <QMessageBox>

#include <string>

class QLabel;
class QPushButton;
class QWidget;

// Shows the dialog modally over the active window.
bool ExibeMensagem(const std::string& texto, int tipo);

// The platform's plain message box, modal, with one OK button; its text is
// shown as plain text (texts from sources and servers are never read as
// markup).
void CaixaMensagem(QWidget* parent, QMessageBox::Icon icone, const std::string& titulo, const std::string& texto);

class TFrmMensagem : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMensagem(QWidget* parent = nullptr);

    void SetTexto(const std::string& texto) { FTexto = texto; }
    void SetTipo(int tipo) { FTipo = tipo; }
    const std::string& Texto() const { return FTexto; }
    int Tipo() const { return FTipo; }
    // True once "Sim" was pressed.
    bool Resposta() const { return FResposta; }

    // Lays the dialog out for its text and applies its kind (run when shown).
    void FormShow();
    void btSimClick();
    void btNaoClick();
    void btOKClick();

    QLabel* BitMapError;
    QLabel* BitMapInterrog;
    QLabel* BitmapAlerta;
    QLabel* BitMapConfirm;
    QLabel* BitMapCancel;
    QLabel* BitMapBloqueioCliente;
    QLabel* cxLabel1;
    QPushButton* BtSim;
    QPushButton* BtNao;
    QPushButton* BtOK;
    QPushButton* BtEsc;

    // The design size of the dialog's client area, before a text is laid in.
    static constexpr int DesignWidth = 360;
    static constexpr int DesignHeight = 84;
    // The column of the pictures, left of the text.
    static constexpr int PictureWidth = 64;
    static constexpr int BarHeight = 44;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string FTexto;
    int FTipo = -1;
    bool FResposta = false;
    QWidget* FBar;
};
