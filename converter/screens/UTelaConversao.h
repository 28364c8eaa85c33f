#pragma once
// The conversion screen: runs one implementation of the current driver. It
// opens the source query and shows the rows, imports them through the
// implementation's routine into the target with a commit every 1000 rows,
// lists the rows that failed, and clears the routine's target tables.
//
// The import itself runs in the engine's import runner (TImportador): the
// screen starts it, shows its progress, lists the refused rows it reports,
// passes on the stop request, and tells how the import ended.

#include "converter/engine/UImportador.h"
#include "converter/screens/PaiRotinaVdr.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class TDovBox;
class TDovDBGrid;
class TImplementacao;
class TLogger;
class TMemDataSet;
class TRotinaImportacao;

class TFTelaConversao : public TFPaiRotinaVdr, public IProgressoImportacao {
public:
    explicit TFTelaConversao(QWidget* parent = nullptr);
    ~TFTelaConversao() override;

    // Makes the routine of the implementation, connects the target, shows the
    // screen modally and answers its result.
    virtual int Executar(TImplementacao* Implementacao);

    virtual void FormCreate();
    virtual int QuantidadeRegistros();
    virtual void Limpar();
    virtual void IniciaImportacao();
    // Restores the screen and tells how the import ended.
    virtual void TerminaImportacao();

    // The handlers of the buttons (also what the tests press).
    void BTAbrirClick();
    void BTImportarClick();
    void BLimparClick();
    // While an import runs, only asks it to stop.
    void btSairClick() override;

    // Option controls in PNLConfiguracoes, bound to the variable given;
    // locked while an import or clean-up runs, which keeps the value it
    // started with.
    void AdicionaOpcaoLogica(const std::string& Caption, bool& Valor);
    void AdicionaOpcaoInteira(const std::string& Caption, int& Valor);

    void AdicionaErro(const std::string& Texto);
    void AdicionaLog(const std::string& Texto);
    void AtualizaBarraDeProgresso();

    // What the import runner reports.
    bool PararSolicitado() override { return FParar; }
    void LinhaProcessada(int Processadas, int Total) override;
    void LinhaRecusada(const TLinhaRecusada& Linha) override;
    // Listed with the refused rows, not counted as one.
    void LinhaAnotada(const TLinhaRecusada& Linha) override;

    bool Importando() const { return !FParar || FEmImportacao; }
    int ErrosDaImportacao() const { return FErros; }
    TRotinaImportacao* Rotina() const { return FRotina.get(); }

    // Controls.
    TDovDBGrid* DBDados;
    TDovBox* CabecalhoHistorico;
    QPlainTextEdit* MError;
    QFrame* EBTampa;
    QLabel* Label12;
    QLabel* Label11;
    QPushButton* BLimpar;
    QPushButton* BtAbrir;
    QPushButton* BImportar;
    QLabel* Label1;
    QWidget* PNLConfiguracoes;
    QProgressBar* ProgressBar1;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormDestroy();
    void HabilitaAcoes(bool habilitar);
    void MostraProgresso(bool forcar);
    void RestauraTela();
    bool RotinaDescendeDe(const char* nomeClasse) const;

    bool FParar = true;                 // true while no import runs
    bool FEmImportacao = false;         // an import (or clean-up) is running
    bool FFecharAoTerminar = false;     // Esc or close pressed during an import
    TResultadoImportacao FResultado;
    TImplementacao* FImplementacao = nullptr;
    TMemDataSet* FDataSet = nullptr;
    int FErros = 0;
    TLogger* FLogger = nullptr;
    std::unique_ptr<TRotinaImportacao> FRotina;
    int FProcessadas = 0;
    QVBoxLayout* FOpcoes = nullptr;
    // Each option control brought back to its variable's value.
    std::vector<std::function<void()>> FMostraOpcoes;
    QElapsedTimer FUltimaPintura;
    QElapsedTimer FUltimosEventos;
};
