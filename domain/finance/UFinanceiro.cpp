/*
 * Holds what financial operations have in common: the names of their kinds, the balance still to
 * settle, the writing of payment forms and the undoing of a saved operation. Descendants supply
 * the informed total and may adjust each form through PreparaForma before AdicionaForma saves it.
 * Cancelling starts from IdRegistro: Desfaz first asks ValidaCancelamento whether later events
 * block it, then runs its commands over the rows of that record in the current company.
 */
#include "domain/finance/UFinanceiro.h"

#include "domain/finance/UFormaRegistro.h"
#include "domain/finance/URegistradora.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UModuloSistema.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovMath.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

namespace UFinanceiro {

// Indexed by Tipo, so the order must follow TTipoFinanceiro and stay in step with NomeTipo; a new
// kind needs an entry at the same position in both tables and a larger QtdeTipos.
const char* const CodigoTipo[QtdeTipos] = {"---", "VDA", "DEV", "BXR", "BXP", "ADF", "CRE", "PAG", "REQ", "COM",
                                           "QTC", "RCH", "RCE", "IMO", "DIS", "RPS", "PRO", "FLC", "DVC"};

const char* const NomeTipo[QtdeTipos] = {"---",
                                         "Registro de pedido",
                                         "Devolução de venda",
                                         "Recebimento",
                                         "Baixa de contas a pagar",
                                         "Adiantamento Fornecedor",
                                         "Credito ao Cliente",
                                         "Lançamento de despesa",
                                         "Requisição de Compra",
                                         "Compra de Mercadoria",
                                         "Quitação de cheque",
                                         "Renegociação de cheque",
                                         "Retorno de Cheque Externo",
                                         "Registro de venda de imovel",
                                         "Distrato de venda de imovel",
                                         "Repasse médico",
                                         "Recebimento de Procedimento",
                                         "Faturamento de Locação",
                                         "Devolução de compra"};

// The bound is tested before the table is read: kind 3 gives "BXR", while 19, one past the last
// entry, gives an empty string.
std::string CodigoDoTipo(uint8_t tipo) { return tipo < QtdeTipos ? CodigoTipo[tipo] : std::string(); }
std::string NomeDoTipo(uint8_t tipo) { return tipo < QtdeTipos ? NomeTipo[tipo] : std::string(); }

namespace {
TDateTime gDataMovimentoSessao;
}

TDateTime DataMovimentoSessao() { return gDataMovimentoSessao; }
void SetDataMovimentoSessao(TDateTime data) { gDataMovimentoSessao = data; }

}  // namespace UFinanceiro

namespace {

// The cash-register module.
constexpr int ModuloRegistradora = 27;

constexpr const char* Cancelamento = "Não é possível cancelar a operação !!!\r\n";

// The statement must use both :Empresa and :IdRegistro, since both are set here. The query comes
// back open on its first row, and Eof tells the caller that nothing matched.
IQueryPtr AbreDoRegistro(const char* sql, int idRegistro) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText(sql);
    query->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query->ParamByName("IdRegistro").SetAsInteger(idRegistro);
    OpenQuery(query);
    return query;
}

void ExecutaDoRegistro(const char* sql, int idRegistro) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText(sql);
    query->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query->ParamByName("IdRegistro").SetAsInteger(idRegistro);
    query->ExecSQL();
}

}  // namespace

void TFinanceiro::Initialize() {
    inherited::Initialize();
    Data = UFinanceiro::DataMovimentoSessao();
    PelaRegistradora = ModuloAtivo(ModuloRegistradora);
}

// A destination that is not a TFinanceiro is left to the inherited method. Dono is copied as a
// pointer, so both operations then refer to the same object and neither owns it.
void TFinanceiro::AssignTo(TActiveRecord& dest) const {
    auto* outro = dynamic_cast<TFinanceiro*>(&dest);
    if (!outro) {
        inherited::AssignTo(dest);
        return;
    }
    outro->Tipo = Tipo;
    outro->Valor = Valor;
    outro->Data = Data;
    outro->IdRegistro = IdRegistro;
    outro->IdPeriodo = IdPeriodo;
    outro->PelaRegistradora = PelaRegistradora;
    outro->ValorSemFinanceiro = ValorSemFinanceiro;
    outro->Dono = Dono;
}

bool TFinanceiro::Save() { return true; }

// Rounding to cents drops what the finer decimals of Currency leave behind, so a difference of
// 0.0004 counts as settled. With Valor 100.00 and 120.00 informed the result is -20.00, which is
// change due.
Currency TFinanceiro::GetSaldo() { return Currency(RoundDecimals((Valor - GetTotalInformado()).ToDouble(), 2)); }

void TFinanceiro::PreparaForma(TFormaRegistro& forma) { (void)forma; }

void TFinanceiro::Limpa() { Valor = Currency(); }

// IdRegistro must already hold the record's id, because the form is inserted at once and then
// destroyed.
void TFinanceiro::AdicionaForma(uint8_t tipoForma, uint8_t tipoValor, double valor, const std::string& descricao) {
    auto forma = TFormaRegistro::Create();
    forma->IdRegistro = IdRegistro;
    forma->TipoForma = tipoForma;
    forma->TipoValor = tipoValor;
    forma->Descricao = descricao;
    forma->Valor = Currency(valor);
    // Called after the common fields are filled and before the insert, so an override sees them
    // all and can still change or add to them.
    PreparaForma(*forma);
    forma->Save();
}

void TFinanceiro::LancaSemFinanceiro() {
    // Zero and negative amounts write no form.
    if (ValorSemFinanceiro > Currency()) {
        AdicionaForma(UFormaRegistro::tfSemFinanceiro, UFormaRegistro::tvSemFinanceiro, ValorSemFinanceiro.ToDouble(),
                      "Recebimento sem financeiro");
    }
}

std::string TFinanceiro::GetNomeTipo() const { return UFinanceiro::NomeDoTipo(Tipo); }

std::string TFinanceiro::GetCodigoTipo() const { return UFinanceiro::CodigoDoTipo(Tipo); }

// Both checks look for later events that undoing would contradict, and the first row found is
// enough to raise. The inner join finds cheques moved by this record whose last movement is a
// different one: if this record wrote movement 10 and the cheque now points to 12, the operation
// is blocked; if it still points to 10, it is not.
void TFinanceiro::ValidaCancelamento() {
    IQueryPtr cheque = AbreDoRegistro(
        "SELECT chq.* FROM TRECCHEQUEMOVIMENTO mvt JOIN TRECCHEQUE chq ON chq.Empresa = mvt.Empresa AND "
        "chq.IdCheque = mvt.IdCheque WHERE mvt.Empresa = :Empresa AND mvt.IdRegistro = :IdRegistro AND "
        "mvt.IdMovimento<>chq.IdUltimoMovimento",
        IdRegistro);
    if (!cheque->Eof()) {
        auto campo = [&](const char* nome) { return cheque->FieldByName(nome).AsString(); };
        const std::string banco = "Banco.....: " + campo("Banco");
        throw DovException(std::string(Cancelamento) +
                           "Houve movimentação com cheque abaixo após esta operação.\r\n" +
                           "Comp......: " + campo("Comp") + "\r\n" + banco + "\r\n" +
                           "Agencia...: " + campo("Agencia") + "\r\n" + "Conta.....: " + campo("Conta") + "\r\n" +
                           banco + "\r\n" + "Nr Cheque.: " + campo("Numero") + "\r\n" +
                           "Valor.....: " + FormatNumber(cheque->FieldByName("Valor").AsFloat(), 2) + "\r\n" +
                           "Vencimento: " + campo("Vencimento") + "\r\n" +
                           "Cpf/Cnpj..: " + FormatCpfCnpj(campo("CpfCnpj")));
    }
    // A partial receipt blocks too: an instalment of 100.00 with 1.00 received has a nonzero
    // ValorBaixado.
    IQueryPtr parcela = AbreDoRegistro(
        "SELECT Par.* FROM TRecParcela Par WHERE Par.Empresa = :Empresa AND Par.IdRegistro = :IdRegistro AND "
        "Par.ValorBaixado<>0",
        IdRegistro);
    if (!parcela->Eof()) {
        throw DovException(std::string(Cancelamento) +
                           "Houve recebimento no contas a receber gerado por esta operacao.");
    }
}

void TFinanceiro::Desfaz() {
    // Must stay ahead of the commands: the cheque check reads the TRecChequeMovimento rows that
    // the first command deletes, so afterwards it would find nothing to object to.
    ValidaCancelamento();
    // Run in this order, with cheque movements going before the cheques they refer to. Each
    // command takes the two parameters set by ExecutaDoRegistro, and one that matches no row
    // changes nothing.
    static const char* const comandos[] = {
        "DELETE FROM TRecChequeMovimento WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro",
        "DELETE FROM TRecCheque WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro",
        "DELETE FROM TCtaLancamento WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro",
        "DELETE FROM TRecCreditoMovimento WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro",
        "DELETE FROM TPagCreditoMovimento WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro",
        "UPDATE TRegRegistroForma SET IdParcela = NULL WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro",
        "UPDATE TRecDocumento SET Valido = 'N' WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro",
    };
    for (const char* comando : comandos) {
        ExecutaDoRegistro(comando, IdRegistro);
    }
}
