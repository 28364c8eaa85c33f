/*
 * Builds a modal list of the registered drivers and starts the one the user picks. Each list item
 * carries its driver's index, and the button, a double click and Enter all end in BTConectarClick,
 * which passes that index to Conecta. The type of exception thrown there decides whether the
 * chooser stays open or closes as rejected; no exception means accepted. SelecionaSistemaOrigem
 * runs the dialog and turns its result into a bool.
 */
#include "converter/screens/UTelaConexao.h"

#include "converter/engine/UDataModule.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UVerificacaoOrigem.h"
#include "converter/screens/UMensagemVdr.h"
#include "foundation/controls/DovApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TTelaConexao::TTelaConexao(QWidget* parent) : QDialog(parent) {
    setObjectName("TelaConexao");
    setWindowTitle(QStringLiteral("Veredor Vorn"));
    setFixedSize(420, 520);
    setAutoFillBackground(true);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, Qt::black);
    setPalette(paleta);

    auto* coluna = new QVBoxLayout(this);
    Logo = new QLabel(QStringLiteral("Veredor"), this);
    Logo->setObjectName("Logo");
    Logo->setAlignment(Qt::AlignCenter);
    Logo->setStyleSheet(QStringLiteral("color: #f0c040; font-size: 40px; font-weight: bold; padding: 12px;"));
    Rotulo = new QLabel(QStringLiteral("Selecione o sistema de origem:"), this);
    Rotulo->setObjectName("Rotulo");
    Rotulo->setStyleSheet(QStringLiteral("color: grey; font-weight: bold;"));
    LBSistemas = new QListWidget(this);
    LBSistemas->setObjectName("LBSistemas");
    LBSistemas->setStyleSheet(QStringLiteral("QListWidget { background: white; font-weight: bold; font-size: 20px; }"
                                             "QListWidget::item { height: 25px; }"));
    BTConectar = new QPushButton(QStringLiteral("Conectar"), this);
    BTConectar->setObjectName("BTConectar");
    BTConectar->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    BTConectar->setEnabled(false);
    coluna->addWidget(Logo);
    coluna->addWidget(Rotulo);
    coluna->addWidget(LBSistemas, 1);
    coluna->addWidget(BTConectar);

    LBSistemas->installEventFilter(this);
    QObject::connect(LBSistemas, &QListWidget::currentRowChanged, this, [this] { LBSistemasChange(); });
    QObject::connect(LBSistemas, &QListWidget::itemDoubleClicked, this, [this] { BTConectarClick(); });
    QObject::connect(BTConectar, &QPushButton::clicked, this, [this] { BTConectarClick(); });
    FormCreate();
}

void TTelaConexao::FormCreate() {
    for (int i = 0; i < Drivers().Count(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(Drivers().GetNome(i)), LBSistemas);
        // The item keeps the index its name was read with; BTConectarClick reads it back from this
        // role and does not use the row number.
        item->setData(Qt::UserRole, i);
    }
}

void TTelaConexao::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Preselects the first driver but leaves an existing choice alone when the dialog is shown
    // again.
    if (LBSistemas->count() > 0 && LBSistemas->currentRow() < 0) {
        LBSistemas->setCurrentRow(0);
    }
    // With an empty list no row change is signalled, so the button's state is set here directly.
    LBSistemasChange();
}

void TTelaConexao::LBSistemasChange() { BTConectar->setEnabled(LBSistemas->currentItem() != nullptr); }

bool TTelaConexao::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LBSistemas && event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            BTConectarClick();
            // Consumes the key: passed on, it could also press the dialog's default button and
            // connect a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TTelaConexao::BTConectarClick() {
    QListWidgetItem* item = LBSistemas->currentItem();
    if (!item) {
        return;
    }
    int indice = item->data(Qt::UserRole).toInt();
    // Handlers are tried in the order written, so the general std::exception one has to stay last.
    try {
        Drivers().Conecta(indice);
    } catch (const EOrigemRecusada& e) {
        // The source is given again with the chooser still open: another
        // file, server or password needs no new start of the program.
        CaixaMensagem(this, QMessageBox::Warning, windowTitle().toStdString(), e.Message());
        return;
    } catch (const EDriverInitializationError& e) {
        CaixaMensagem(this, QMessageBox::Warning, windowTitle().toStdString(),
                      "Erro ao iniciar o Driver (" + e.Message() + ")");
        reject();
        return;
    } catch (const EAbort&) {
        // An abort closes the chooser without a message.
        reject();
        return;
    } catch (const std::exception& e) {
        // Reported without reject(), so the chooser stays open and another driver can be picked.
        DovApplication::HandleException(e);
        return;
    }
    accept();
}

bool SelecionaSistemaOrigem() {
    if (UDataModule::TerminacaoSolicitada()) {
        return false;
    }
    TTelaConexao tela;
    return tela.exec() == QDialog::Accepted;
}
