#pragma once
// The main window: a ribbon whose tab "Cadastros" holds one large button per
// import the started driver registered; each opens a conversion screen.

#include "converter/engine/UDriver.h"

#include <QMainWindow>

#include <memory>
#include <vector>

class QLabel;
class QTabWidget;
class QToolBar;
class QToolButton;

class TFTelaPrincipalVdr : public QMainWindow, public IMenuPrincipal {
public:
    explicit TFTelaPrincipalVdr(QWidget* parent = nullptr);
    ~TFTelaPrincipalVdr() override;

    void FormCreate();
    TBarra* AdicionaAba(const std::string& Caption) override;
    void AdicionaBotao(TBarra* Bar, const std::string& Caption, TImplementacao* Implementacao) override;
    void OnRibbonButtonClick(QToolButton* Sender);

    // The buttons, in order (for the tests).
    std::vector<QToolButton*> Botoes() const;

    QTabWidget* FRibbon;
    QLabel* Label1;
    std::vector<QLabel*> PaineisStatus;

private:
    std::vector<std::unique_ptr<TBarra>> FBarras;
};
