/*
 * Lays out a dialog with a title, a main panel for derived forms and a row of three buttons, and
 * decides when Sair may close it. Showing the dialog runs FormShow, which sets the buttons'
 * starting state. A click on Sair goes through SairClicado, which derived forms can override, to
 * btSairClick.
 */
#pragma once
// Stand-in for the base routine form until it lands: title bar, main panel
// and the bar of Confirmar, Cancelar and Sair.

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

class TFPaiRotinaVdr : public QDialog {
public:
    explicit TFPaiRotinaVdr(QWidget* parent = nullptr) : QDialog(parent) {
        setWindowTitle(QStringLiteral("Titulo"));
        auto* layout = new QVBoxLayout(this);
        LTitulo = new QLabel(QStringLiteral("<Titulo do formulário>"), this);
        LTitulo->setObjectName("LTitulo");
        layout->addWidget(LTitulo);
        PanelPrincipal = new QWidget(this);
        PanelPrincipal->setObjectName("PanelPrincipal");
        // Stretch 1 gives the panel the spare height.
        layout->addWidget(PanelPrincipal, 1);
        BarraBotoes = new QWidget(this);
        auto* barra = new QHBoxLayout(BarraBotoes);
        barra->setContentsMargins(0, 0, 0, 0);
        btConfirmar = new QPushButton(QStringLiteral("&Confirmar"), BarraBotoes);
        btCancelar = new QPushButton(QStringLiteral("C&ancelar"), BarraBotoes);
        btSair = new QPushButton(QStringLiteral("Sai&r"), BarraBotoes);
        btConfirmar->setObjectName("btConfirmar");
        btCancelar->setObjectName("btCancelar");
        btSair->setObjectName("btSair");
        barra->addStretch(1);
        barra->addWidget(btConfirmar);
        barra->addWidget(btCancelar);
        barra->addWidget(btSair);
        layout->addWidget(BarraBotoes);
        // Calls the virtual method at click time, so a derived form's override is used.
        QObject::connect(btSair, &QPushButton::clicked, this, [this] { SairClicado(); });
    }

    QLabel* LTitulo;
    QWidget* PanelPrincipal;
    QWidget* BarraBotoes;
    QPushButton* btConfirmar;
    QPushButton* btCancelar;
    QPushButton* btSair;

protected:
    // The base form's Sair: closes when Cancelar is disabled or hidden.
    void btSairClick() {
        // While Cancelar is enabled and not hidden, Sair does nothing. After FormShow it is
        // disabled, so Sair closes at once.
        if (!btCancelar->isEnabled() || btCancelar->isHidden()) {
            done(QDialog::Rejected);
        }
    }
    virtual void SairClicado() { btSairClick(); }
    virtual void FormShow() {
        btConfirmar->setEnabled(false);
        btCancelar->setEnabled(false);
        btSair->setEnabled(true);
    }
    void showEvent(QShowEvent* event) override {
        // FormShow runs on every show event, so showing the form again resets the buttons.
        QDialog::showEvent(event);
        FormShow();
    }
};
