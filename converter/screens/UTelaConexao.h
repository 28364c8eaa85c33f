#pragma once
// The source chooser shown right after start-up: one item per registered
// driver, in registration order; "Conectar" (or Enter, or a double click)
// starts the chosen driver and checks the source it opened. A source that
// cannot be used is told and the chooser stays open for another try.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TTelaConexao : public QDialog {
public:
    explicit TTelaConexao(QWidget* parent = nullptr);

    void FormCreate();
    void LBSistemasChange();
    void BTConectarClick();

    QLabel* Logo;
    QLabel* Rotulo;
    QListWidget* LBSistemas;
    QPushButton* BTConectar;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the chooser modally; true when it closed with a driver started.
bool SelecionaSistemaOrigem();
