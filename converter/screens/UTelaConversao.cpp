/*
 * Runs one import routine from a modal window: load the source rows, import them, or clear what
 * the routine wrote. Executar must come first, because it creates the routine and opens the target
 * connection that the button handlers use. The import runs on the window's own thread and calls
 * back into LinhaProcessada, LinhaRecusada and LinhaAnotada; these process events or repaint, so
 * clicks and close requests arrive in the middle of a run. Two flags keep that in order: FParar
 * carries the stop request, while FEmImportacao stays true until the run has really returned and
 * blocks a second action or a close.
 */
#include "converter/screens/UTelaConversao.h"

#include "converter/engine/UDataModule.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/ULimpeza.h"
#include "converter/engine/UPerguntasOrigem.h"
#include "converter/engine/URecusaLinha.h"
#include "converter/screens/UMensagemVdr.h"
#include "converter/engine/UParametrosVdr.h"
#include "foundation/DovLog.h"
#include "foundation/controls/DovApplication.h"
#include "foundation/controls/DovBox.h"
#include "foundation/controls/DovDBGrid.h"
#include "foundation/controls/DovEdit.h"
#include "foundation/controls/RinBox.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The progress is painted at most this often (milliseconds); the window's
// events are processed after every row, which costs about 2 microseconds, 1%
// of a client row's import (bench_importacao_clientes --eventos).
constexpr int kIntervaloPintura = 40;

// Messages logged to the framework's "ROOT" logger while a screen is open
// go to its history memo.
class TFormAppender : public TLogAppender {
public:
    // Holds a plain pointer to the screen, so FormDestroy has to take the appender off the logger
    // before the screen is gone.
    explicit TFormAppender(TFTelaConversao* tela) : TLogAppender("TFormAppender"), FTela(tela) {}

protected:
    void DoAppend(const TLogEvent& event) override { FTela->AdicionaLog(event.Message); }

private:
    TFTelaConversao* FTela;
};

// Pads to at least six digits so that the counter keeps its width: 42 becomes "000042", while
// 1234567 is shown whole.
std::string ZeroPad(int value) { return SysUtils::Format("%.6d", {value}); }

// Dereferences MainDM without a test, so callers need the data module to exist; FormDestroy checks
// it before calling.
TSQLConnection& Destino() { return *MainDM->DstConnection(); }

void ReportaErro(const std::exception& e) { DovApplication::HandleException(e); }

}  // namespace

TFTelaConversao::TFTelaConversao(QWidget* parent) : TFPaiRotinaVdr(parent) {
    setObjectName("FTelaConversao");
    setWindowTitle(QStringLiteral("Importação"));
    setMinimumSize(553, 356);
    setSizeGripEnabled(true);
    resize(900, 560);

    auto* grade = new QGridLayout(PanelPrincipal);
    grade->setContentsMargins(0, 0, 0, 0);

    auto* esquerda = new QWidget(PanelPrincipal);
    auto* colunaEsquerda = new QVBoxLayout(esquerda);
    colunaEsquerda->setContentsMargins(0, 0, 0, 0);
    DBDados = new TDovDBGrid(esquerda);
    DBDados->setObjectName("DBDados");
    colunaEsquerda->addWidget(DBDados, 3);

    EBTampa = new QFrame(esquerda);
    EBTampa->setObjectName("EBTampa");
    EBTampa->setFrameShape(QFrame::StyledPanel);
    auto* tampa = new QVBoxLayout(EBTampa);
    Label12 = new QLabel(QStringLiteral("Progressão"), EBTampa);
    Label12->setObjectName("Label12");
    QFont grande = Label12->font();
    grande.setPointSize(grande.pointSize() * 2);
    grande.setBold(true);
    Label12->setFont(grande);
    Label12->setAlignment(Qt::AlignCenter);
    Label11 = new QLabel(QStringLiteral("Tipo ação"), EBTampa);
    Label11->setObjectName("Label11");
    Label11->setAlignment(Qt::AlignCenter);
    tampa->addStretch(1);
    tampa->addWidget(Label12);
    tampa->addWidget(Label11);
    tampa->addStretch(1);
    EBTampa->hide();
    colunaEsquerda->addWidget(EBTampa, 3);

    CabecalhoHistorico = new TDovBox(esquerda);
    CabecalhoHistorico->setObjectName("CabecalhoHistorico");
    CabecalhoHistorico->SetLabelText(QStringLiteral("Histórico da Importação"));
    CabecalhoHistorico->SetLabelAlign(laCenter);
    CabecalhoHistorico->SetColorDisabled(Qt::gray);
    QFont negrito = CabecalhoHistorico->LabelFont();
    negrito.setBold(true);
    CabecalhoHistorico->SetLabelFont(negrito);
    CabecalhoHistorico->Label()->setStyleSheet(QStringLiteral("color: white;"));
    CabecalhoHistorico->setFixedHeight(24);
    CabecalhoHistorico->setEnabled(false);
    colunaEsquerda->addWidget(CabecalhoHistorico);
    MError = new QPlainTextEdit(esquerda);
    MError->setObjectName("MError");
    MError->setReadOnly(true);
    colunaEsquerda->addWidget(MError, 1);
    grade->addWidget(esquerda, 0, 0);

    auto* direita = new QWidget(PanelPrincipal);
    auto* colunaDireita = new QVBoxLayout(direita);
    colunaDireita->setContentsMargins(0, 0, 0, 0);
    BLimpar = new QPushButton(QStringLiteral("Limpar registros"), direita);
    BLimpar->setObjectName("BLimpar");
    BtAbrir = new QPushButton(QStringLiteral("Abrir"), direita);
    BtAbrir->setObjectName("BtAbrir");
    BImportar = new QPushButton(QStringLiteral("Importar"), direita);
    BImportar->setObjectName("BImportar");
    // Stays disabled until BTAbrirClick has loaded at least one row.
    BImportar->setEnabled(false);
    Label1 = new QLabel(QStringLiteral("Qtde registros"), direita);
    Label1->setObjectName("Label1");
    Label1->hide();
    PNLConfiguracoes = new QWidget(direita);
    PNLConfiguracoes->setObjectName("PNLConfiguracoes");
    FOpcoes = new QVBoxLayout(PNLConfiguracoes);
    FOpcoes->setContentsMargins(0, 0, 0, 0);
    FOpcoes->setSpacing(0);
    // This stretch must remain the last item: AdicionaOpcaoLogica inserts at count() - 1, just
    // before it.
    FOpcoes->addStretch(1);
    colunaDireita->addWidget(BLimpar);
    colunaDireita->addWidget(BtAbrir);
    colunaDireita->addWidget(BImportar);
    colunaDireita->addWidget(Label1);
    colunaDireita->addWidget(PNLConfiguracoes, 1);
    // At least the design's 190 pixels, wider when an option's caption
    // needs it ("Gerar Novo Código de Barras" in a large font).
    direita->setMinimumWidth(190);
    direita->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    grade->addWidget(direita, 0, 1);

    ProgressBar1 = new QProgressBar(PanelBotoes);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->hide();
    // The cast is unchecked and relies on the base class giving PanelBotoes a horizontal layout.
    // Index 0 puts the bar left of the buttons, and stretch 1 gives it the spare width.
    static_cast<QHBoxLayout*>(PanelBotoes->layout())->insertWidget(0, ProgressBar1, 1);
    btConfirmar->hide();
    btCancelar->hide();

    for (QPushButton* botao : {BLimpar, BtAbrir, BImportar}) {
        // Buttons in a QDialog are auto-default; without this, Enter in an option field could
        // press one of them instead of moving the focus as FormKeyDown does.
        botao->setAutoDefault(false);
    }
    QObject::connect(BtAbrir, &QPushButton::clicked, this, [this] { BTAbrirClick(); });
    QObject::connect(BImportar, &QPushButton::clicked, this, [this] { BTImportarClick(); });
    QObject::connect(BLimpar, &QPushButton::clicked, this, [this] { BLimparClick(); });

    // A virtual call from a constructor reaches this class's FormCreate, not the override of a
    // derived screen. It comes last because the appender installed there writes to MError, which
    // must exist by then.
    FormCreate();
}

TFTelaConversao::~TFTelaConversao() { FormDestroy(); }

void TFTelaConversao::FormCreate() {
    FParar = true;
    FLogger = TLogManager::GetLogger("ROOT");
    FLogger->AddAppender(std::make_unique<TFormAppender>(this));
}

// Undoes the set-up in a fixed order: the log appender goes first, so messages logged while
// closing no longer reach the memo, and the grid lets go of the rows before the source is closed.
// The routine is freed before the target closes, since it was created with that connection.
// Exceptions from closing are reported here because this runs from the destructor, where letting
// one escape would end the program.
void TFTelaConversao::FormDestroy() {
    if (FLogger) {
        FLogger->RemoveAppenderByClass<TFormAppender>();
        FLogger = nullptr;
    }
    DBDados->SetDataSet(nullptr);
    try {
        if (FImplementacao) {
            FImplementacao->Fecha();
        }
        FRotina.reset();
        if (MainDM) {
            Destino().Close();
        }
    } catch (const std::exception& e) {
        ReportaErro(e);
    }
}

// The implementation is kept as a plain pointer and used again in FormDestroy, so it must outlive
// the screen. A connection that is already open is reused. An exception from creating the routine
// or opening the target goes to the caller before the window has been shown.
int TFTelaConversao::Executar(TImplementacao* Implementacao) {
    FImplementacao = Implementacao;
    FRotina = Implementacao->ClasseRotina->Cria(Implementacao->GetConexao(), Implementacao->ClasseLeitor,
                                                  MainDM->DstConnection());
    if (!Destino().Connected()) {
        Destino().Open();
    }
    if (parentWidget()) {
        // Moves the window so that its middle lies on the middle of the parent.
        move(parentWidget()->geometry().center() - rect().center());
    }
    return exec();
}

// Tests the routine's class by name. The null test comes first, so the answer is simply false
// before Executar has created a routine.
bool TFTelaConversao::RotinaDescendeDe(const char* nomeClasse) const {
    return FRotina && UDriver::DescendeDe(typeid(*FRotina), nomeClasse);
}

void TFTelaConversao::FormShow() {
    TFPaiRotinaVdr::FormShow();
    if (FImplementacao) {
        LTitulo->setText(QString::fromStdString(FImplementacao->Nome));
    }
    // Integer options go in at the top and logical ones at the bottom. For a service order
    // routine, "Iniciar Id da OS em" therefore ends up above this field although it is added
    // later.
    AdicionaOpcaoInteira("Id Empresa Origem", IdEmpresaOrigem);
    if (RotinaDescendeDe("TImportProdutos")) {
        AdicionaOpcaoLogica("Gerar Novo Id Produto", GerarNovoIdProduto);
        AdicionaOpcaoLogica("Gerar Novo Código de Barras", GerarNovoCodigoBarras);
        AdicionaOpcaoLogica("Gravar Estoque", GravarEstoque);
    }
    if (RotinaDescendeDe("TImportOrdemServico")) {
        AdicionaOpcaoInteira("Iniciar Id da OS em", IniciarIdOS);
    }
}

void TFTelaConversao::AdicionaOpcaoLogica(const std::string& Caption, bool& Valor) {
    auto* caixa = new QCheckBox(QString::fromStdString(Caption), PNLConfiguracoes);
    caixa->setChecked(Valor);
    caixa->setFixedHeight(22);
    // The address is captured by both lambdas below, so the bound variable has to live as long as
    // the controls do.
    bool* destino = &Valor;
    // The readers read the options row by row: while an import runs the
    // value it started with stays (the control is locked then, too).
    QObject::connect(caixa, &QCheckBox::toggled, caixa, [this, destino](bool marcado) {
        if (!FEmImportacao) {
            *destino = marcado;
        }
    });
    // Copies the variable back to the check box, the opposite direction to the toggled handler.
    // HabilitaAcoes runs it after a run, when the code may have changed the value or a change of
    // the box was ignored.
    FMostraOpcoes.push_back([caixa, destino] {
        if (caixa->isChecked() != *destino) {
            caixa->setChecked(*destino);
        }
    });
    // Below every option already there (the stretch stays last).
    FOpcoes->insertWidget(FOpcoes->count() - 1, caixa);
}

void TFTelaConversao::AdicionaOpcaoInteira(const std::string& Caption, int& Valor) {
    auto* painel = new QWidget(PNLConfiguracoes);
    painel->setFixedHeight(42);
    auto* coluna = new QVBoxLayout(painel);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    auto* rotulo = new QLabel(QString::fromStdString(Caption), painel);
    auto* edit = new TDovEdit(painel);
    edit->SetEditType(etInteiro);
    edit->SetLabelCaption(QString());
    edit->SetTexto(std::to_string(Valor));
    coluna->addWidget(rotulo);
    coluna->addWidget(edit);
    int* destino = &Valor;
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this, destino, edit] {
        if (!FEmImportacao) {
            *destino = edit->AsInteger();
        }
    });
    // Compares numbers and not text, so a field that already means the right value is not
    // rewritten.
    FMostraOpcoes.push_back([edit, destino] {
        if (edit->AsInteger() != *destino) {
            edit->SetTexto(std::to_string(*destino));
        }
    });
    // Above every option already there.
    FOpcoes->insertWidget(0, painel);
}

int TFTelaConversao::QuantidadeRegistros() { return FDataSet ? FDataSet->RecordCount() : 0; }

void TFTelaConversao::AdicionaErro(const std::string& Texto) {
    MError->appendPlainText(QString::fromStdString(Texto));
    // Paints the new line at once without processing events, so no click is handled inside this
    // call.
    MError->repaint();
}

void TFTelaConversao::AdicionaLog(const std::string& Texto) {
    MError->appendPlainText(QString::fromStdString(Texto));
    // Unlike AdicionaErro, this lets pending input run inside a logging call; the handlers rely on
    // FEmImportacao to turn away actions that arrive in the middle of an import.
    QApplication::processEvents();
}

// Limits painting by time: with the last paint at 0 ms, a call at 25 ms returns and one at 45 ms
// paints. The skipped counts are not lost, since FProcessadas already holds the newest one.
// BTImportarClick forces a paint at the start and after the run, so the final count appears even
// if the last row came within the interval.
void TFTelaConversao::MostraProgresso(bool forcar) {
    if (!forcar && FUltimaPintura.isValid() && FUltimaPintura.elapsed() < kIntervaloPintura) {
        return;
    }
    FUltimaPintura.restart();
    ProgressBar1->setValue(FProcessadas);
    Label12->setText(QString::fromStdString(ZeroPad(FProcessadas) + " / " + ZeroPad(ProgressBar1->maximum())));
}

void TFTelaConversao::AtualizaBarraDeProgresso() {
    // Capped at the bar's maximum: with 10 rows, an eleventh call still shows 10. The inner max
    // keeps the cap from going below zero.
    FProcessadas = std::min(FProcessadas + 1, std::max(ProgressBar1->maximum(), 0));
    MostraProgresso(false);
    QApplication::processEvents();
}

// Re-enabling does not bring the import button back by itself: it also needs loaded rows, so after
// a clean-up with nothing open it stays disabled.
void TFTelaConversao::HabilitaAcoes(bool habilitar) {
    BtAbrir->setEnabled(habilitar);
    BLimpar->setEnabled(habilitar);
    BImportar->setEnabled(habilitar && QuantidadeRegistros() > 0);
    // The options are locked with the buttons; unlocked, each shows the
    // value the import used.
    PNLConfiguracoes->setEnabled(habilitar);
    if (habilitar) {
        for (const auto& mostra : FMostraOpcoes) {
            mostra();
        }
    }
}

void TFTelaConversao::BTAbrirClick() {
    if (FEmImportacao) {
        return;
    }
    DovApplication::Guard([this] {
        // Override cursors stack in Qt, so each set needs exactly one restore; the catch block
        // does it for the failing path and the line after the block for the normal one.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::processEvents();
        try {
            // The grid is detached before the source is opened again, so it does not show rows
            // that are being replaced.
            DBDados->SetDataSet(nullptr);
            FDataSet = &FImplementacao->Abre();
            DBDados->SetDataSet(FDataSet);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            // After a failed open there is no data set to import, and BTImportarClick returns
            // early on the null pointer. The exception is then passed on to Guard.
            FDataSet = nullptr;
            BImportar->setEnabled(false);
            throw;
        }
        QApplication::restoreOverrideCursor();
        int quantidade = QuantidadeRegistros();
        Label1->setText(QString::fromStdString("Registros " + ZeroPad(quantidade)));
        Label1->show();
        // The row count becomes the bar's maximum, which is also the cap for the progress count
        // and the total shown in Label12.
        ProgressBar1->setMaximum(quantidade);
        ProgressBar1->setValue(0);
        BImportar->setEnabled(quantidade > 0);
    });
}

void TFTelaConversao::IniciaImportacao() {
    MError->clear();
    EBTampa->show();
    DBDados->hide();
    ProgressBar1->show();
}

void TFTelaConversao::RestauraTela() {
    DBDados->show();
    EBTampa->hide();
    ProgressBar1->hide();
}

void TFTelaConversao::LinhaProcessada(int Processadas, int) {
    FProcessadas = std::min(Processadas, std::max(ProgressBar1->maximum(), 0));
    MostraProgresso(false);
    // Gives a click on the exit button its chance after each row; btSairClick then sets FParar,
    // which the runner reads through PararSolicitado.
    QApplication::processEvents();
}

void TFTelaConversao::LinhaRecusada(const TLinhaRecusada& Linha) {
    // Only refusals are counted. FErros decides how TerminaImportacao reports the run, so a row
    // that was merely noted leaves it a success.
    ++FErros;
    AdicionaErro(TextoRecusa(Linha));
}

void TFTelaConversao::LinhaAnotada(const TLinhaRecusada& Linha) { AdicionaErro(TextoRecusa(Linha)); }

void TFTelaConversao::BTImportarClick() {
    if (FEmImportacao || !FDataSet || !FRotina) {
        return;
    }
    // Both flags are set before anything that processes events, so a second click on a button
    // finds the run already marked. FParar = false is what lets btSairClick treat its next press
    // as a stop request.
    FEmImportacao = true;
    FParar = false;
    FResultado = TResultadoImportacao{};
    // Clears a close request left from an earlier run, which would otherwise shut the screen at
    // the end of this one.
    FFecharAoTerminar = false;
    FErros = 0;
    HabilitaAcoes(false);
    IniciaImportacao();
    FProcessadas = 0;
    MostraProgresso(true);
    try {
        TImportador importador(*FRotina, Destino(), this);
        importador.Perguntas = &UPerguntasOrigem::Padrao();
        FResultado = importador.Executa(*FDataSet);
        MostraProgresso(true);
    } catch (const std::exception& e) {
        // The screen and flags are restored before the error is reported, so the window is usable
        // again while the message shows. A close asked for during the run is carried out after
        // that.
        RestauraTela();
        FParar = true;
        FEmImportacao = false;
        HabilitaAcoes(true);
        ReportaErro(e);
        if (FFecharAoTerminar) {
            done(QDialog::Rejected);
        }
        return;
    }
    // Must be cleared before TerminaImportacao: while it is true, reject and closeEvent merely
    // note the wish to close.
    FEmImportacao = false;
    TerminaImportacao();
}

// Handles four endings. A cancelled run returns silently; an interrupted one tells how far it got,
// for example 300 of 1000; a complete run without refusals closes the screen as accepted; one with
// refusals leaves it open with the rows still loaded.
void TFTelaConversao::TerminaImportacao() {
    RestauraTela();
    FParar = true;
    HabilitaAcoes(true);
    // Answered No before anything was written: the rows stay loaded for
    // another try, nothing to tell.
    if (FResultado.Cancelada) {
        return;
    }
    if (FResultado.Interrompida) {
        std::string texto = SysUtils::Format("Importação interrompida ! Registros processados: %d de %d",
                                             {FResultado.Processadas, QuantidadeRegistros()});
        if (FErros > 0) {
            texto += "\r\nHouve erro na importação dos dados, Verique o Log !!!";
        }
        ExibeMensagem(texto, FErros > 0 ? 3 : 2);
        // A requested close is carried out only when no row was refused; otherwise the screen
        // stays so that the list of errors can be read.
        if (FFecharAoTerminar && FErros <= 0) {
            done(QDialog::Rejected);
        }
        return;
    }
    if (FErros <= 0) {
        ExibeMensagem("Importação concluída com exito !", 4);
        // The grid is detached before the data set closes, and the pointer is cleared afterwards
        // so that later calls count zero rows.
        DBDados->SetDataSet(nullptr);
        if (FDataSet) {
            FDataSet->Close();
        }
        FDataSet = nullptr;
        BImportar->setEnabled(false);
        QApplication::processEvents();
        done(QDialog::Accepted);
        return;
    }
    // The failed rows stay listed on the screen (and in the import log).
    ExibeMensagem("Houve erro na importação dos dados, Verique o Log !!!", 3);
}

// Runs the routine's clean-up as one transaction, so either everything it deletes is committed or
// an exception leaves here. The caller must treat a normal return as the sole sign of success.
void TFTelaConversao::Limpar() {
    TSQLConnection& conexao = Destino();
    conexao.StartTransaction();
    try {
        FRotina->Limpar();
        // Success is only what was committed: a clean-up that lost its
        // transaction on the way removed nothing.
        if (!conexao.InTransaction()) {
            throw Exception("A limpeza foi desfeita: a transação não está mais ativa");
        }
        conexao.Commit();
    } catch (...) {
        // The transaction may already be gone, as in the check above, and then there is nothing to
        // roll back. The original exception is passed on either way.
        if (conexao.InTransaction()) {
            conexao.Rollback();
        }
        throw;
    }
}

void TFTelaConversao::BLimparClick() {
    if (FEmImportacao || !FRotina) {
        return;
    }
    // It deletes what the routine's imports wrote (for clients, every
    // person of the ERP): asked first, counting what each table loses, "Não"
    // focused.
    std::string nome = FImplementacao ? FImplementacao->Nome : std::string(FRotina->ClassType()->Descricao());
    std::string pergunta;
    try {
        // Building the question reads the target, so it can fail too; in that case nothing has
        // been deleted and the handler stops.
        pergunta = ULimpeza::Pergunta(nome, FRotina->ComandosLimpeza(), Destino());
    } catch (const std::exception& e) {
        ReportaErro(e);
        return;
    }
    if (!ExibeMensagem(pergunta, 1)) {
        return;
    }
    // The import flag also covers the clean-up and blocks the same actions. FParar stays true, so
    // the exit button does nothing meanwhile: a clean-up cannot be stopped halfway.
    FEmImportacao = true;
    HabilitaAcoes(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    try {
        Limpar();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        FEmImportacao = false;
        HabilitaAcoes(true);
        ReportaErro(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    FEmImportacao = false;
    HabilitaAcoes(true);
    CaixaMensagem(this, QMessageBox::Information, windowTitle().toStdString(), "Registros removidos com sucesso!");
}

// What a press does depends on the state. During an import the first press sets FParar and the
// runner stops when it next asks; further presses do nothing until the run has returned. When
// idle, the base class handles the exit.
void TFTelaConversao::btSairClick() {
    if (!FParar) {
        FParar = true;
        return;
    }
    if (FEmImportacao) {
        return;
    }
    TFPaiRotinaVdr::btSairClick();
}


void TFTelaConversao::reject() {
    // The window's own cancel: during an import the screen closes once the
    // import has ended.
    if (FEmImportacao) {
        FFecharAoTerminar = true;
        return;
    }
    TFPaiRotinaVdr::reject();
}

void TFTelaConversao::closeEvent(QCloseEvent* event) {
    if (FEmImportacao) {
        FFecharAoTerminar = true;
        // Refusing the event keeps the window alive. The runner is still on the call stack and
        // uses this object and its routine, so closing has to wait until it returns.
        event->ignore();
        return;
    }
    TFPaiRotinaVdr::closeEvent(event);
}

// Returns true when the key has been dealt with. The base class is asked first, so its keys take
// precedence over the ones here.
bool TFTelaConversao::FormKeyDown(QKeyEvent* event) {
    if (TFPaiRotinaVdr::FormKeyDown(event)) {
        return true;
    }
    const auto mods = event->modifiers();
    if (event->key() == Qt::Key_P && (mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier)) {
        std::string nome = objectName().toStdString();
        ExibeMensagem("Programa ativo = " + SysUtils::Copy(nome, 2, 50), 2);
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* ativo = focusWidget();
        // The grid keeps Enter (its tag is 0); other controls pass the focus on.
        if (ativo && ativo != DBDados && !DBDados->isAncestorOf(ativo)) {
            focusNextChild();
            return true;
        }
    }
    return false;
}
