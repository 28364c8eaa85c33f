/*
 * Writes, reads and deletes the postings of financial accounts, along with the rows that hang on
 * them: a transfer's counterpart, the payable of an expense, cost splits, customer credit, a
 * collaborator's entry and cheque movements. Save draws the posting's id first and then runs one
 * step per dependent, each deciding from the operation kind, the origin code and the linked ids
 * whether it writes, removes or does nothing. IdLancamento ties these rows together, so the order
 * of the steps matters. Setters keep ids, loaded objects and amounts in agreement, while cheques,
 * customer, supplier and splits are created on first use. The collection adds running totals,
 * split between Pix and other postings.
 */
#include "domain/finance/UTransacaoFinanceira.h"

#include "domain/finance/UContaPagar.h"
#include "domain/finance/UCreditoPessoa.h"
#include "domain/finance/UFinanceiro.h"
#include "domain/finance/UGerenciadorPix.h"
#include "domain/finance/ULancamentoColaborador.h"
#include "domain/finance/UPixPSP.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovDataSetCopy.h"
#include "foundation/DovDateUtils.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

using ULancamentoCentroCusto::LancamentoCentroCusto;
using ULancamentoCentroCusto::LancamentoPatrimonio;
using ULancamentoCentroCusto::VinculoLancamentoConta;

// Gives an empty name when no user is set, so postings can be created without a session user.
std::string nomeUsuarioAtual() { return UsuarioAtual ? UsuarioAtual->Nome : std::string(); }

// Operation kinds the postings act on.
constexpr uint8_t OperacaoTransferencia = 3;
// Kinds 3 and 4 both count as transfers in ehTransferencia, and so both get a counterpart row.
constexpr uint8_t OperacaoTransferencia2 = 4;
constexpr uint8_t OperacaoCreditoEmConta = 5;
// Kinds 5 and 6 drive gravaCreditoCliente: the first raises the customer's credit by the amount,
// the second lowers it.
constexpr uint8_t OperacaoDebitoEmConta = 6;

// Cheque movement kinds of postings.
constexpr uint8_t MovimentoChequeDespesa = 18;
constexpr uint8_t MovimentoChequeDeposito = 19;

// Payable origin of an expense posted on an account.
constexpr auto OrigemPagarLancamento = UContaPagar::TOrigemContaPagar::LancamentoConta;

// Deletes the rows of table whose column holds id, in the current company.
void excluiOnde(TQueryBuilder& b, const char* table, const char* coluna, int id) {
    // Filters by the current company rather than a posting's Empresa field; the two agree as long
    // as neither has changed since Initialize set that field.
    b.Start(qkDelete, table);
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere(coluna, id);
    b.Execute();
}

std::string codigoDescricao(int id, const std::string& descricao) { return StrZero(id, 3) + "-" + descricao; }

}  // namespace

// ---------------------------------------------------------------------------
// TChequeDoLancamento

void TChequeDoLancamento::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* outro = dynamic_cast<TChequeDoLancamento*>(&dest)) {
        // The movement belongs to the link between cheque and posting. Without it a copy would
        // lose the number ValidaMovimento compares.
        outro->IdMovimento = IdMovimento;
    }
}

// Checks that the cheque has not moved on since this posting. If the posting's movement is 12 and
// the cheque's last one is 12, the operation may go ahead; if the last one is 15, the cheque has
// been used since. A cheque with no movement attached (0) passes. With levanta the failure is an
// exception naming the cheque, otherwise it is just false.
bool TChequeDoLancamento::ValidaMovimento(bool levanta) const {
    if (IdMovimento == 0 || IdMovimento == IdUltimoMovimento) {
        return true;
    }
    if (!levanta) {
        return false;
    }
    const std::string crlf = "\r\n";
    std::string texto = "Não foi possível realizar a operação !!!" + crlf +
                        "Houve movimentação com cheque abaixo após esta operação." + crlf;
    texto += "Comp......: " + Comp + crlf;
    texto += "Banco.....: " + Banco + crlf;
    texto += "Agencia...: " + Agencia + crlf;
    texto += "Conta.....: " + Conta + crlf;
    texto += "Banco.....: " + Banco + crlf;
    texto += "Nr Cheque.: " + Numero + crlf;
    texto += "Valor.....: " + SysUtils::FormatFloat("#,##0.00", Valor) + crlf;
    texto += "Vencimento: " + SysUtils::DateToStr(Vencimento) + crlf;
    texto += "Titular...: " + TitularCheque.Titular + crlf;
    texto += "Cpf/Cnpj..: " + FormatCpfCnpjText(TitularCheque.CpfCnpj);
    throw DovException(texto);
}

// ---------------------------------------------------------------------------
// TChequesDoLancamento

void TChequesDoLancamento::Initialize() {
    inherited::Initialize();
    // Set after the base Initialize, so that nothing done there can replace it.
    ItemClass = TChequeDoLancamento::ClassInfo();
}

void TChequesDoLancamento::Carrega(int idLancamento) {
    // Kept in the list because ExcluiMovimentos and Grava work on this posting id later.
    IdLancamento = idLancamento;
    TSQLQuery& query = Query();
    query.SQL().SetText(
        "Select * From TRecChequeMovimento Where Empresa = :Empresa AND IdLancamento = :IdLancamento");
    query.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query.ParamByName("IdLancamento").SetAsInteger(idLancamento);
    OpenDataSet(query);
    LoadFromDataSet(query.DataSet());
}

void TChequesDoLancamento::LoadFromDataSet(TMemDataSet& dataSet) {
    // Loading replaces the list, so carrying out a second Carrega does not double the cheques.
    // With no rows the list ends up empty.
    Clear();
    while (!dataSet.Eof()) {
        auto cheque = TChequeDoLancamento::Create();
        cheque->Load(dataSet.FieldByName("IdCheque").AsInteger());
        // Assigned after the cheque's own Load, as this number comes from the movement row and not
        // from the cheque.
        cheque->IdMovimento = dataSet.FieldByName("IdMovimento").AsInteger();
        Adiciona(std::move(cheque));
        dataSet.Next();
    }
}

// Writes one new movement per cheque. The movement kind, account, deposit, posting and text come
// from the list itself, so they have to be set before the call, as gravaChequesDoLancamento does.
void TChequesDoLancamento::Grava() {
    for (int i = 0; i < Count(); ++i) {
        TChequeDoLancamento& cheque = GetChequeDoLancamento(i);
        auto movimento = TMovimentoCheque::Create(IdMovimentoTipo);
        movimento->IdCheque = cheque.IdCheque;
        movimento->IdDeposito = IdDeposito;
        movimento->IdLancamento = IdLancamento;
        movimento->IdConta = IdConta;
        movimento->Historico = Historico;
        movimento->Save();
    }
}

void TChequesDoLancamento::ExcluiMovimentos() {
    excluiOnde(Builder(), "TRecChequeMovimento", "IdLancamento", IdLancamento);
}

// Stops at the first cheque that has moved on; with levanta its exception leaves the loop, so just
// that one is reported.
bool TChequesDoLancamento::ValidaMovimentos(bool levanta) const {
    for (int i = 0; i < Count(); ++i) {
        if (!GetChequeDoLancamento(i).ValidaMovimento(levanta)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// TTransacaoFinanceira

TTransacaoFinanceira::~TTransacaoFinanceira() = default;

void TTransacaoFinanceira::Initialize() {
    inherited::Initialize();
    // These six objects exist from here on, which lets the setters, AssignTo and the save steps
    // use them without null checks. The customer, supplier, cheque list and splits are left out
    // because their getters create them when needed.
    FConta = TContaFinanceira::Create();
    FConta2 = TContaFinanceira::Create();
    FOperacao = TOperacaoFinanceira::Create();
    FColaborador = TFornecedor::Create();
    FTipoDespesa = TTipoDeDespesa::Create();
    FTransacaoPix = TTransacaoPix::Create();
    Empresa = CodigoEmpresaAtual();
    IdFilial = CodigoEmpresaAtual();
    Data = UFinanceiro::DataMovimentoSessao();
    Usuario = nomeUsuarioAtual();
}

void TTransacaoFinanceira::AssignTo(TActiveRecord& dest) const {
    auto* outra = dynamic_cast<TTransacaoFinanceira*>(&dest);
    if (outra == nullptr) {
        inherited::AssignTo(dest);
        return;
    }
    outra->Empresa = Empresa;
    outra->IdFilial = IdFilial;
    outra->IdLancamento = IdLancamento;
    outra->Tipo = Tipo;
    outra->Data = Data;
    outra->Vencimento = Vencimento;
    outra->Conciliacao = Conciliacao;
    outra->Origem = Origem;
    outra->Usuario = Usuario;
    outra->IdPeriodo = IdPeriodo;
    outra->IdRegistro = IdRegistro;
    outra->PagDocumento = PagDocumento;
    outra->IdPagBaixa = IdPagBaixa;
    outra->IdRecBaixa = IdRecBaixa;
    outra->IdCheque = IdCheque;
    outra->IdDeposito = IdDeposito;
    outra->IdTransferencia = IdTransferencia;
    outra->IdRecibo = IdRecibo;
    outra->IdOrigem = IdOrigem;
    outra->IdColLancamento = IdColLancamento;
    outra->IdQuitacao = IdQuitacao;
    outra->Pix = Pix;
    // Ids and amounts are copied into the fields directly. Going through the setters would query
    // the database for each id and work the amounts out again; the loaded objects are copied
    // further down instead.
    outra->FIdConta = FIdConta;
    outra->FIdConta2 = FIdConta2;
    outra->FIdOperacao = FIdOperacao;
    outra->FValor = FValor;
    outra->FDinheiro = FDinheiro;
    outra->FCheque = FCheque;
    outra->FComplemento = FComplemento;
    outra->FIdColaborador = FIdColaborador;
    outra->FIdTipoDespesa = FIdTipoDespesa;
    outra->FIdFornecedor = FIdFornecedor;
    outra->FIdCliente = FIdCliente;
    // The copy takes the state as well as the id, so a copy of a posting under edition updates the
    // same row when saved.
    outra->State = State;
    outra->FOperacao->Assign(*FOperacao);
    outra->FConta->Assign(*FConta);
    outra->FConta2->Assign(*FConta2);
    outra->FColaborador->Assign(*FColaborador);
    outra->FTipoDespesa->Assign(*FTipoDespesa);
    outra->FTransacaoPix->Assign(*FTransacaoPix);
    // Parts that were never created here are skipped, leaving the destination's own as they are.
    // Those that exist are copied through the destination's getters, which create them there when
    // needed.
    if (FCheques) {
        outra->GetCheques().Assign(FCheques.get());
    }
    if (FCliente) {
        outra->GetCliente().Assign(*FCliente);
    }
    if (FFornecedor) {
        outra->GetFornecedor().Assign(*FFornecedor);
    }
    if (FRateioPatrimonio) {
        outra->GetRateioPatrimonio().Assign(*FRateioPatrimonio);
    }
    if (FRateioCentroCusto) {
        outra->GetRateioCentroCusto().Assign(*FRateioCentroCusto);
    }
}

void TTransacaoFinanceira::Limpa() {
    SetIdConta(0);
    SetIdOperacao(0);
    IdLancamento = 0;
    IdRecBaixa = 0;
    IdCheque = 0;
    // The three amounts are zeroed directly, because each setter would work out another amount
    // from the ones not yet cleared.
    FValor = 0;
    FDinheiro = 0;
    FCheque = 0;
    Data = TDateTime(0);
    Vencimento = TDateTime(0);
    FComplemento.clear();
}

// Id 0 changes nothing, not even State. The search uses the posting's own Empresa, and a missing
// row is an error, unlike in CarregaPorColaborador.
void TTransacaoFinanceira::Load(int idLancamento) {
    if (idLancamento == 0) {
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TCtaLancamento WHERE Empresa=:Empresa AND IdLancamento=:IdLancamento");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    query.ParamByName("IdLancamento").SetAsInteger(idLancamento);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Lançamento %d não encontrado.", {idLancamento}));
    }
    // The row is kept apart: loading the transfer's main posting reuses the
    // query.
    TMemDataSet linha;
    linha.Swap(query.DataSet());
    ReleaseQuery();
    linha.First();
    LoadFromDataSet(linha);
    // Set last, so the posting is under edition whatever the loading of the fields did to the
    // state.
    State = rsEditing;
}

void TTransacaoFinanceira::LoadFromDataSet(TMemDataSet& dataSet) {
    auto inteiro = [&](const char* nome) { return dataSet.FieldByName(nome).AsInteger(); };
    const int idTransferencia = inteiro("IdTransferencia");
    const int idLancamento = inteiro("IdLancamento");
    // The main posting of a transfer carries its own id in IdTransferencia and the counterpart
    // carries the main one's. With main 100 and counterpart 101, reading row 101 loads 100
    // instead, and the object ends up with IdLancamento 100. The nested call stops there, since
    // for row 100 the two ids are equal.
    if (idTransferencia != 0 && idTransferencia != idLancamento) {
        // The counterpart of a transfer: the main posting stands for it.
        Load(idTransferencia);
        return;
    }
    IdLancamento = idLancamento;
    SetIdConta(inteiro("IdConta"));
    SetIdConta2(inteiro("IdConta2"));
    SetIdOperacao(inteiro("IdOperacao"));
    IdCheque = inteiro("IdCheque");
    IdPeriodo = inteiro("IdPeriodo");
    IdRegistro = inteiro("IdRegistro");
    IdDeposito = inteiro("IdDeposito");
    IdTransferencia = idTransferencia;
    PagDocumento = inteiro("PagDocumento");
    IdPagBaixa = inteiro("IdPagBaixa");
    IdRecBaixa = inteiro("IdRecBaixa");
    // Has to follow SetIdOperacao, which derives Tipo from the operation; the stored letter then
    // prevails.
    Tipo = dataSet.FieldByName("Tipo").AsString();
    // The order rebuilds the sum from its parts: cash 70 gives a total of 70, cheques 30 raise it
    // to 100, and a stored total of 100 then changes nothing. If the stored total differs,
    // SetValor keeps it and adjusts the cash part.
    SetDinheiro(dataSet.FieldByName("Dinheiro").AsFloat());
    SetCheque(dataSet.FieldByName("Cheque").AsFloat());
    SetValor(dataSet.FieldByName("Valor").AsFloat());
    Data = dataSet.FieldByName("Data").AsDateTime();
    Vencimento = dataSet.FieldByName("Vcto").AsDateTime();
    Conciliacao = dataSet.FieldByName("Conciliacao").AsDateTime();
    SetComplemento(dataSet.FieldByName("Complemento").AsString());
    Origem = dataSet.FieldByName("Origem").AsString();
    SetIdColaborador(inteiro("IdColaborador"));
    IdRecibo = inteiro("IdRecibo");
    IdFilial = inteiro("IdFilial");
    SetIdTipoDespesa(inteiro("IdTipoDespesa"));
    IdOrigem = inteiro("IdOrigem");
    SetIdFornecedor(inteiro("IdFornecedor"));
    SetIdCliente(inteiro("IdCliente"));
    IdColLancamento = inteiro("IdColLancamento");
    const std::string idPix = dataSet.FieldByName("IdTransacaoPix").AsString();
    if (!idPix.empty()) {
        // Replaces the amount and account read above with those of the Pix transaction. When
        // Localiza finds none, the setter ignores the null and the posting keeps its own values.
        SetTransacaoPix(TTransacaoPix::Localiza(idPix));
    }
    // Both loads need the IdLancamento set above. They also prepare a later Save, which deletes
    // the stored rows and writes back what is in memory.
    GetCheques().Carrega(IdLancamento);
    GetRateioPatrimonio().Carrega(VinculoCentroCusto(VinculoLancamentoConta, IdLancamento));
    // The cost-centre split of postings belongs to a module this system
    // never has active, so it is not read.
    MarkLoaded();
}

void TTransacaoFinanceira::CarregaPorColaborador(int idColLancamento) {
    // Cleared before the search, so when nothing is found the caller sees IdLancamento 0 rather
    // than the previous posting. That id is the sign of a miss, as no exception is raised.
    Limpa();
    if (idColLancamento == 0) {
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText(
        "SELECT * FROM TCtaLancamento WHERE Empresa = :Empresa AND IdColLancamento = :IdColLancamento");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    query.ParamByName("IdColLancamento").SetAsInteger(idColLancamento);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        return;
    }
    TMemDataSet linha;
    linha.Swap(query.DataSet());
    ReleaseQuery();
    linha.First();
    LoadFromDataSet(linha);
}

// Turns every failure into nullptr, a database error as well as a missing row, so null does not
// prove that the posting does not exist. Id 0 gives a blank posting and not null, because Load
// returns without searching.
std::unique_ptr<TTransacaoFinanceira> TTransacaoFinanceira::Localiza(int idLancamento) {
    try {
        auto transacao = Create();
        transacao->Load(idLancamento);
        return transacao;
    } catch (...) {
        return nullptr;
    }
}

void TTransacaoFinanceira::SaveToDataSet(TMemDataSet& dataSet) {
    TDataSetRow linha(dataSet);
    linha.SetValue("Empresa", Variant(Empresa));
    linha.SetValue("IdConta", Variant(FIdConta));
    linha.SetValue("Conta", Variant(codigoDescricao(FIdConta, FConta->Descricao)));
    linha.SetValue("IdOperacao", Variant(FIdOperacao));
    linha.SetValue("Operacao", Variant(codigoDescricao(FIdOperacao, FOperacao->Descricao)));
    linha.SetValue("Data", Variant(Data));
    linha.SetValue("Valor", Variant(FValor));
    linha.SetValue("Complemento", Variant(FComplemento));
    linha.SetValue("IdCheque", Variant(IdCheque));
    linha.SetValue("Cheque", Variant(IdCheque == 0 ? std::string() : StrZero(IdCheque, 3)));
    linha.SetValue("Vencimento", Variant(Vencimento));
    // Stores the address of this object, without ownership: the row's value is good just as long
    // as the posting lives. Data sets that lack the column are left alone.
    if (linha.HasField("InstancePtr")) {
        linha.SetValue("InstancePtr", Variant((long long)reinterpret_cast<intptr_t>(this)));
    }
    linha.Post();
}

std::string TTransacaoFinanceira::ToString() const {
    if (Pix) {
        return "PIX " + FConta->ToString();
    }
    // Anything but "C" reads as a payment, including a posting whose operation has not been
    // chosen.
    return std::string(FOperacao->DebitoCredito == "C" ? "Recebimento" : "Pagamento") + " com Conta Financeira";
}

// --- setters ---

namespace {

// The account held beside its id: loaded when id names one, else blank.
void trocaConta(int& idConta, std::unique_ptr<TContaFinanceira>& conta, int id) {
    // The same id again does no reload, so this cannot be used to refresh an account that has
    // changed in the database.
    if (id == idConta) {
        return;
    }
    idConta = id;
    if (id > 0) {
        conta->Load(id);
    } else {
        conta = TContaFinanceira::Create();
    }
}

}  // namespace

void TTransacaoFinanceira::SetIdConta(int id) { trocaConta(FIdConta, FConta, id); }

void TTransacaoFinanceira::SetIdConta2(int id) { trocaConta(FIdConta2, FConta2, id); }

void TTransacaoFinanceira::SetIdOperacao(int id) {
    if (id == FIdOperacao) {
        return;
    }
    FIdOperacao = id;
    if (id > 0) {
        FOperacao->Load(id);
    } else {
        FOperacao = TOperacaoFinanceira::Create();
    }
    // Choosing an operation also sets the direction: "C" just for a credit operation, "D" for any
    // other, including none. A Tipo meant to differ must be set afterwards.
    Tipo = FOperacao->DebitoCredito == "C" ? "C" : "D";
}

// Total, cash and cheques are kept so that the total is the sum of the other two. Setting the
// total treats the cheques as fixed and lets cash absorb the difference: with cheques of 30, a
// total of 100 leaves 70 in cash.
void TTransacaoFinanceira::SetValor(double valor) {
    if (valor == FValor) {
        return;
    }
    FValor = valor;
    FDinheiro = FValor - FCheque;
}

void TTransacaoFinanceira::SetDinheiro(double valor) {
    if (valor == FDinheiro) {
        return;
    }
    FDinheiro = valor;
    FValor = FDinheiro + FCheque;
}

// Cash stays fixed here and the total moves. From cash 70 and cheques 30, raising cheques to 50
// makes the total 120; to keep the total, call SetValor afterwards.
void TTransacaoFinanceira::SetCheque(double valor) {
    if (valor == FCheque) {
        return;
    }
    FCheque = valor;
    FValor = FDinheiro + FCheque;
}

void TTransacaoFinanceira::SetComplemento(const std::string& texto) { FComplemento = SysUtils::AnsiUpperCase(texto); }

// Reads the collaborator on each call, even for the id already held, unlike the account and
// operation setters.
void TTransacaoFinanceira::SetIdColaborador(int id) {
    FIdColaborador = id;
    if (id > 0) {
        FColaborador->Load(id);
    } else {
        FColaborador = TFornecedor::Create();
    }
}

void TTransacaoFinanceira::SetIdTipoDespesa(int id) {
    FIdTipoDespesa = id;
    if (id > 0) {
        FTipoDespesa->Load(id);
    } else {
        FTipoDespesa = TTipoDeDespesa::Create();
    }
}

void TTransacaoFinanceira::SetIdFornecedor(int id) {
    FIdFornecedor = id;
    // The supplier is replaced just when one has already been created; until then the id is
    // enough, and GetFornecedor loads it on first use. Starting from a new object keeps the old
    // supplier's data from surviving a change to id 0.
    if (FFornecedor) {
        FFornecedor = TFornecedor::Create();
        if (id > 0) {
            FFornecedor->Load(id);
        }
    }
}

void TTransacaoFinanceira::SetIdCliente(int id) {
    FIdCliente = id;
    // Same rule as for the supplier: no query unless GetCliente has already been called.
    if (FCliente) {
        FCliente = TCliente::Create();
        if (id > 0) {
            FCliente->Load(id);
        }
    }
}

// Takes ownership of the transaction. Its amount and account prevail over those of the posting,
// with the amount counted as cash beyond any cheques, and the posting is marked as Pix. A null
// argument leaves all of this untouched.
void TTransacaoFinanceira::SetTransacaoPix(std::unique_ptr<TTransacaoPix> transacao) {
    if (!transacao) {
        return;
    }
    FTransacaoPix = std::move(transacao);
    SetValor(FTransacaoPix->Valor.ToDouble());
    SetIdConta(FTransacaoPix->IdConta);
    Pix = true;
}

std::string TTransacaoFinanceira::GetNomeParticipante() {
    // The supplier wins when both ids are set. The first call may query the database, since the
    // getters load on demand.
    if (FIdFornecedor > 0) {
        return GetFornecedor().NomeComFantasia();
    }
    if (FIdCliente > 0) {
        return GetCliente().NomeComFantasia();
    }
    return {};
}

// --- created on first use ---

TChequesDoLancamento& TTransacaoFinanceira::GetCheques() {
    // Starts an empty list without reading stored cheques; those come in through Carrega. As long
    // as nobody has asked for the list it stays null, and gravaChequesDoLancamento then leaves the
    // stored movements alone.
    if (!FCheques) {
        FCheques = TChequesDoLancamento::Create();
    }
    return *FCheques;
}

TCliente& TTransacaoFinanceira::GetCliente() {
    if (!FCliente) {
        FCliente = TCliente::Create();
        if (FIdCliente > 0) {
            FCliente->Load(FIdCliente);
        }
    }
    return *FCliente;
}

TFornecedor& TTransacaoFinanceira::GetFornecedor() {
    if (!FFornecedor) {
        FFornecedor = TFornecedor::Create();
        if (FIdFornecedor > 0) {
            FFornecedor->Load(FIdFornecedor);
        }
    }
    return *FFornecedor;
}

TLancamentosCentroCusto& TTransacaoFinanceira::GetRateioPatrimonio() {
    if (!FRateioPatrimonio) {
        FRateioPatrimonio = TLancamentosCentroCusto::Create(LancamentoPatrimonio);
        // The base amount is taken once, when the split is created, so the posting's amount should
        // be set before the first call. LoadFromDataSet keeps to that order.
        FRateioPatrimonio->ValorBase = FValor;
    }
    return *FRateioPatrimonio;
}

TLancamentosCentroCusto& TTransacaoFinanceira::GetRateioCentroCusto() {
    if (!FRateioCentroCusto) {
        FRateioCentroCusto = TLancamentosCentroCusto::Create(LancamentoCentroCusto);
        FRateioCentroCusto->ValorBase = FValor;
    }
    return *FRateioCentroCusto;
}

// --- saving ---

bool TTransacaoFinanceira::ehTransferencia() const {
    return FOperacao->TipoOperacao == OperacaoTransferencia || FOperacao->TipoOperacao == OperacaoTransferencia2;
}

// A posting being viewed goes to the base Save alone and one being deleted to Exclui. For the rest
// the order is fixed: cheques are checked before any change, old splits are removed, and
// gravaLancamento comes ahead of the dependents because it draws the IdLancamento they store. The
// payable follows the posting for the same reason, as its document number is made from that id.
bool TTransacaoFinanceira::Save() {
    if (State == rsViewing) {
        return inherited::Save();
    }
    if (State == rsDeleting) {
        bool valido = inherited::Save();
        Exclui();
        return valido;
    }
    bool valido = inherited::Save();
    if (State == rsEditing) {
        validaCheques();
    }
    excluiLancamentosCentroCusto();
    gravaLancamento();
    gravaTransferencia();
    gravaContaPagar();
    gravaRateios();
    gravaCreditoCliente();
    gravaLancamentoColaborador();
    gravaChequesDoLancamento();
    return valido;
}

void TTransacaoFinanceira::validaCheques() {
    // Reads the stored movements into a separate list, because the list held by the posting may
    // already have been edited. The true argument turns a cheque used since into an exception that
    // ends the save or deletion.
    auto guardados = TChequesDoLancamento::Create();
    guardados->Carrega(IdLancamento);
    guardados->ValidaMovimentos(true);
}

void TTransacaoFinanceira::excluiLancamentosCentroCusto() {
    if (IdLancamento == 0) {
        return;  // a posting not yet written has no shares; link 0 names none of its rows
    }
    // Both kinds of split hang on the same link but are deleted separately. gravaRateios writes
    // back just what is in memory, which is why LoadFromDataSet reads the first kind.
    ExcluiLancamentosCentroCusto(LancamentoPatrimonio, VinculoCentroCusto(VinculoLancamentoConta, IdLancamento));
    ExcluiLancamentosCentroCusto(LancamentoCentroCusto, VinculoCentroCusto(VinculoLancamentoConta, IdLancamento));
}

void TTransacaoFinanceira::gravaLancamento() {
    // A posting of amount zero gets no row. On a new posting IdLancamento then stays 0, which
    // gravaContrapartida checks for.
    if (FValor == 0) {
        return;
    }
    // Accounts of a kind other than 0 may settle later than the posting's day. With Data on the
    // 10th and no due date, the due date becomes the 10th. If the operation is not reconciled,
    // reconciliation equals the due date; if it is, a reconciliation on the 8th is cleared to 0
    // and one on the 12th is kept. For kind 0 all three dates are the same.
    if (FConta->Tipo != 0) {
        if (!(Vencimento > 0)) {
            Vencimento = Data;
        }
        if (!FOperacao->PossuiConciliacao) {
            Conciliacao = Vencimento;
        }
        if (Conciliacao < Vencimento) {
            Conciliacao = TDateTime(0);
        }
    } else {
        Vencimento = Data;
        Conciliacao = Data;
    }
    auto escreve = [this](TQueryBuilder& b) {
        // Worked out inside the callback because a new posting has its id just after soNaInclusao
        // has run. Marking the main row with its own id is what lets LoadFromDataSet tell it from
        // the counterpart.
        IdTransferencia = ehTransferencia() ? IdLancamento : 0;
        b.AddField("IdTransferencia", IdTransferencia);
        b.AddField("IdDeposito", IdDeposito);
        b.AddField("IdColaborador", FIdColaborador);
        b.AddField("IdConta", FIdConta);
        b.AddField("IdConta2", FIdConta2);
        b.AddField("IdOperacao", FIdOperacao);
        b.AddField("IdCheque", IdCheque);
        // A Tipo other than "C" or "D" falls back to the direction of the operation.
        b.AddField("Tipo", Tipo == "C" || Tipo == "D" ? Tipo : FOperacao->DebitoCredito);
        b.AddField("Data", Data);
        b.AddField("Vencimento", Vencimento);
        b.AddField("Conciliacao", Conciliacao);
        b.AddField("Complemento", FComplemento);
        b.AddField("Cheque", FCheque);
        b.AddField("Dinheiro", FDinheiro);
        // Written as the sum of the two parts, so the stored total agrees with the cash and cheque
        // columns beside it.
        b.AddField("Valor", FCheque + FDinheiro);
        b.AddField("IdRecibo", IdRecibo);
        b.AddField("IdFilial", IdFilial);
        b.AddField("IdTipoDespesa", FIdTipoDespesa);
        b.AddField("IdOrigem", IdOrigem);
        b.AddField("Origem", Origem);
        b.AddField("IdFornecedor", FIdFornecedor);
        b.AddField("IdCliente", FIdCliente);
        b.AddField("IdQuitacao", IdQuitacao);
        b.AddField("IdColLancamento", IdColLancamento);
        b.AddField("IdTransacaoPix", FTransacaoPix->Id);
        b.Execute();
    };
    // These columns are fixed when the posting is created, so an UPDATE does not touch them.
    // PagDocumento is the exception: the payable steps change it with statements of their own.
    auto soNaInclusao = [this](TQueryBuilder& b, int novo) {
        IdLancamento = novo;
        b.AddField("Usuario", Usuario);
        b.AddField("IdPeriodo", IdPeriodo);
        b.AddField("IdRegistro", IdRegistro);
        b.AddField("PagDocumento", PagDocumento);
        b.AddField("IdPagBaixa", IdPagBaixa);
        b.AddField("IdRecBaixa", IdRecBaixa);
    };
    // Id 0 asks for an insertion. A posting in the inserting state gets a new id even if
    // IdLancamento already held one.
    gravaCtaLancamento(State == rsEditing ? IdLancamento : 0, soNaInclusao, escreve);
}

void TTransacaoFinanceira::gravaTransferencia() {
    if (State == rsEditing) {
        // An edited posting that is no longer a transfer loses its counterpart. Once
        // gravaLancamento has rewritten the main row with IdTransferencia 0, this condition no
        // longer matches it, so this step belongs after that one.
        if (!ehTransferencia()) {
            TQueryBuilder& b = Builder();
            b.Start(qkDelete, "TCtaLancamento");
            b.AddWhere("Empresa", Empresa);
            b.AddWhere("IdTransferencia", IdLancamento);
            b.AddWhere("Tipo", std::string("C"));
            b.Execute();
            return;
        }
        // The posting itself never counts as its own counterpart.
        TSQLQuery& query = Query();
        query.SQL().SetText(
            "SELECT IdLancamento FROM TCtaLancamento WHERE Empresa = :Empresa AND IdTransferencia = :Id "
            "AND Tipo = :Tipo AND IdLancamento <> :Id2");
        query.ParamByName("Empresa").SetAsInteger(Empresa);
        query.ParamByName("Id").SetAsInteger(IdLancamento);
        query.ParamByName("Tipo").SetAsString("C");
        query.ParamByName("Id2").SetAsInteger(IdLancamento);
        // No row gives 0, and gravaContrapartida then inserts one; this covers a posting that
        // became a transfer while being edited.
        const int contrapartida = OpenDataSet(query) ? query.DataSet().FieldByName("IdLancamento").AsInteger() : 0;
        ReleaseQuery();
        gravaContrapartida(contrapartida);
    } else if (State == rsInserting) {
        gravaContrapartida(0);
    }
}

void TTransacaoFinanceira::gravaContrapartida(int id) {
    // Without a written posting there is nothing for a counterpart to
    // point to.
    if (!ehTransferencia() || IdLancamento == 0) {
        return;
    }
    // The mirror of the main posting: accounts swapped, always a credit, same dates and amounts. A
    // transfer from account 1 to account 2 gives a counterpart on account 2 with account 1 as its
    // other side.
    auto escreve = [this](TQueryBuilder& b) {
        b.AddField("IdTransferencia", IdLancamento);
        b.AddField("IdConta", FIdConta2);
        b.AddField("IdConta2", FIdConta);
        b.AddField("IdOperacao", FIdOperacao);
        b.AddField("IdCheque", IdCheque);
        b.AddField("Tipo", std::string("C"));
        b.AddField("Data", Data);
        b.AddField("Vencimento", Vencimento);
        b.AddField("Conciliacao", Conciliacao);
        b.AddField("Complemento", FComplemento);
        b.AddField("Cheque", FCheque);
        b.AddField("Dinheiro", FDinheiro);
        b.AddField("Valor", FCheque + FDinheiro);
        b.Execute();
    };
    // The new id is deliberately left unused: IdLancamento must go on naming the main posting,
    // which escreve and the later steps refer to.
    auto soNaInclusao = [this](TQueryBuilder& b, int) {
        b.AddField("Origem", Origem);
        b.AddField("Usuario", Usuario);
    };
    gravaCtaLancamento(id, soNaInclusao, escreve);
}

// Shared by a posting and its counterpart. The callbacks just add columns to a statement begun
// here, and escreve must end by executing it. On insertion soNaInclusao runs first, so that it can
// store the new id before escreve uses it.
void TTransacaoFinanceira::gravaCtaLancamento(int id, const std::function<void(TQueryBuilder&, int)>& soNaInclusao,
                                              const std::function<void(TQueryBuilder&)>& escreve) {
    TQueryBuilder& b = Builder();
    if (id != 0) {
        b.Start(qkUpdate, "TCtaLancamento");
        b.AddWhere("Empresa", Empresa);
        b.AddWhere("IdLancamento", id);
        escreve(b);
        return;
    }
    DovKeys::ComNovaChave([&] {
        // Drawn inside the block together with the whole statement, so a repeated run starts over
        // with a fresh id and a fresh column list.
        const int novo = NextId("TCtaLancamento", "IdLancamento", Empresa);
        b.Start(qkInsert, "TCtaLancamento");
        b.AddField("Empresa", Empresa);
        b.AddField("IdLancamento", novo);
        soNaInclusao(b, novo);
        escreve(b);
    });
}

void TTransacaoFinanceira::gravaContaPagar() {
    if (!SysUtils::SameText(Origem, "CTA")) {
        return;
    }
    // Just a debit with a supplier counts as a purchase. When an edit removes the supplier or
    // turns the operation into a credit, the payable made earlier is removed.
    if (FIdFornecedor == 0 || FOperacao->DebitoCredito != "D") {
        excluiContaPagar();
        return;
    }
    auto conta = TContaPagar::Create(OrigemPagarLancamento);
    // Loading the payable already linked lets an edit change it instead of adding another.
    if (PagDocumento != 0) {
        conta->Load(PagDocumento);
    }
    conta->IdFornecedor = FIdFornecedor;
    conta->IdColaborador = FIdColaborador;
    conta->IdTipo = Parametro(TParametroEnum::ReqCompraTipoDocumento).AsInteger();
    conta->IdFilial = IdFilial;
    conta->SetIdTipoDespesa(FIdTipoDespesa);
    conta->IdCtaLancamento = IdLancamento;
    conta->Complemento = FComplemento;
    conta->Documento = StrZero(IdLancamento, 6);
    conta->Emissao = Data;
    conta->dtMovimento = Data;
    conta->Valor = Currency(FValor);
    // The money has already left the account, so the payable is recorded as fully paid, in a
    // single instalment.
    conta->Pago = Currency(FValor);
    conta->QtdeParcela = 1;
    conta->Origem = OrigemPagarLancamento;
    conta->Save();
    // The payable has a number just after its own Save, too late for the posting's INSERT, so a
    // second statement links the two.
    if (State == rsInserting) {
        PagDocumento = conta->IdDocumento;
        TQueryBuilder& b = Builder();
        b.Start(qkUpdate, "TCtaLancamento");
        b.AddWhere("Empresa", Empresa);
        b.AddWhere("IdLancamento", IdLancamento);
        b.AddField("PagDocumento", PagDocumento);
        b.Execute();
    }
}

void TTransacaoFinanceira::excluiContaPagar() {
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TCtaLancamento");
    b.AddWhere("Empresa", Empresa);
    b.AddWhere("IdLancamento", IdLancamento);
    // The link is cleared first, so the posting does not point to a payable that the next
    // statements delete. Instalments go before the document they belong to.
    b.AddField("PagDocumento", Variant::Null());
    b.Execute();
    excluiOnde(b, "TPagParcela", "IdCtaLancamento", IdLancamento);
    excluiOnde(b, "TPagDocumento", "IdCtaLancamento", IdLancamento);
    // An expense's payable rewritten since loses its IdCtaLancamento; the
    // posting's own link still names it, so it is not left behind as paid.
    // (Other postings name in PagDocumento the payable they settle.)
    if (PagDocumento != 0 && SysUtils::SameText(Origem, "CTA")) {
        excluiOnde(b, "TPagParcela", "IdDocumento", PagDocumento);
        excluiOnde(b, "TPagDocumento", "IdDocumento", PagDocumento);
        PagDocumento = 0;
    }
}

void TTransacaoFinanceira::gravaRateios() {
    auto grava = [this](TLancamentosCentroCusto& rateio) {
        // The link is filled in at the last moment, because a new posting has had its id just
        // since gravaLancamento.
        rateio.Vinculo = VinculoCentroCusto(VinculoLancamentoConta, IdLancamento);
        rateio.ClienteFornecedor = GetNomeParticipante();
        rateio.Observacao = FComplemento;
        rateio.Data = Data;
        rateio.Save();
    };
    const bool col = SysUtils::SameText(Origem, "COL");
    // Tests the pointer instead of calling the getter, which would create an empty split. A
    // posting of origin "COL" writes neither kind; the cost-centre split is also skipped for
    // origin "DEP" and for operation kind 3.
    if (FRateioPatrimonio && FRateioPatrimonio->GetQuantidade() > 0 && !col) {
        grava(*FRateioPatrimonio);
    }
    if (FRateioCentroCusto && FRateioCentroCusto->GetQuantidade() > 0 && !col && !SysUtils::SameText(Origem, "DEP") &&
        FOperacao->TipoOperacao != OperacaoTransferencia) {
        grava(*FRateioCentroCusto);
    }
}

void TTransacaoFinanceira::gravaCreditoCliente() {
    // The old movement is deleted whatever the operation is now, so an edit neither doubles the
    // credit nor leaves one behind when the kind or customer changes.
    excluiOnde(Builder(), "TRecCreditoMovimento", "IdCtaLancamento", IdLancamento);
    const uint8_t tipo = FOperacao->TipoOperacao;
    if ((tipo != OperacaoCreditoEmConta && tipo != OperacaoDebitoEmConta) || FIdCliente == 0) {
        return;
    }
    const bool credito = tipo == OperacaoCreditoEmConta;
    auto movimento = TCreditoPessoa::Create(credito ? TCreditoPessoa::ctCreditoEmConta : TCreditoPessoa::ctDebitoEmConta);
    movimento->IdCliente = FIdCliente;
    movimento->IdCtaLancamento = IdLancamento;
    movimento->Data = Data;
    // The sign carries the direction: 50 is stored as 50 for a credit and as -50 for a debit.
    movimento->Valor = credito ? FValor : -FValor;
    movimento->Descricao = (credito ? "Crédito em conta, " : "Débito em conta, ") + FComplemento;
    movimento->Save();
}

void TTransacaoFinanceira::gravaLancamentoColaborador() {
    if (!SysUtils::SameText(Origem, "CTA")) {
        return;
    }
    if (FIdColaborador == 0) {
        // Taking the collaborator off an edited posting also removes the entry written for it
        // before.
        excluiLancamentoColaborador();
        return;
    }
    auto entrada = TLancamentoColaborador::Create();
    entrada->CarregaPorLancamento(IdLancamento);
    // An entry found for this posting is updated; IDLANCAMENTO still at 0 means there was none,
    // and one is inserted.
    entrada->State = entrada->IDLANCAMENTO == 0 ? rsInserting : rsEditing;
    entrada->SetIdCtaLancamento(IdLancamento);
    entrada->SetIdFornecedor(FIdColaborador);
    entrada->TIPO = FOperacao->DebitoCredito;
    entrada->Origem = ULancamentoColaborador::ocCTA;
    entrada->DATA = Data;
    entrada->DATACREDITO = Data;
    entrada->VALOR = FValor;
    entrada->COMPETENCIA = DateToMonthYear(Data);
    entrada->COMPLEMENTO = FComplemento;
    entrada->SetIdOperacao(FIdOperacao);
    entrada->IDFILIAL = IdFilial;
    entrada->SetIdDespesaTipo(FIdTipoDespesa);
    entrada->Save();
}

void TTransacaoFinanceira::excluiLancamentoColaborador() {
    // With origin "COL" the linked collaborator entry is kept, even when Exclui removes the
    // posting itself.
    if (SysUtils::SameText(Origem, "COL")) {
        return;
    }
    excluiOnde(Builder(), "TColLancamento", "IdCtaLancamento", IdLancamento);
}

void TTransacaoFinanceira::gravaChequesDoLancamento() {
    const bool cta = SysUtils::SameText(Origem, "CTA");
    if (!FCheques || !(cta || SysUtils::SameText(Origem, "DEP"))) {
        return;
    }
    // For origin "CTA" the stored movements go first, so that saving twice does not record the
    // same cheque twice.
    excluiMovimentosCheques();
    // Grava copies these fields into each movement, so all of them are set before it runs. The
    // origin decides the movement kind and its text.
    FCheques->IdConta = FIdConta;
    FCheques->IdLancamento = IdLancamento;
    FCheques->IdDeposito = IdDeposito;
    FCheques->IdMovimentoTipo = cta ? MovimentoChequeDespesa : MovimentoChequeDeposito;
    FCheques->Historico = cta ? "Cheque utilizado no lançamento de despesas" : "Deposito";
    FCheques->Grava();
}

void TTransacaoFinanceira::excluiMovimentosCheques() {
    if (SysUtils::SameText(Origem, "CTA")) {
        excluiOnde(Builder(), "TRecChequeMovimento", "IdLancamento", IdLancamento);
    }
}

void TTransacaoFinanceira::Exclui() {
    // A posting never written has nothing to delete: its id 0 would name
    // the rows of every other source that leaves its posting link at 0.
    if (IdLancamento == 0) {
        return;
    }
    // Has to come before the first deletion: a cheque used since then raises here, while every row
    // is still in place.
    validaCheques();
    excluiMovimentosCheques();
    excluiLancamentosCentroCusto();
    excluiContaPagar();
    excluiLancamentoColaborador();
    TQueryBuilder& b = Builder();
    // Matches the counterpart, and for a transfer the main row too, as both carry this id. The
    // last statement removes the posting by its own id, which a posting that is no transfer needs.
    excluiOnde(b, "TCtaLancamento", "IdTransferencia", IdLancamento);
    excluiOnde(b, "TRecCreditoMovimento", "IdCtaLancamento", IdLancamento);
    excluiOnde(b, "TCTAAgendamentoBaixado", "IdLancamento", IdLancamento);
    excluiOnde(b, "TCtaLancamento", "IdLancamento", IdLancamento);
}

// ---------------------------------------------------------------------------
// TTransacoesFinanceiras

void TTransacoesFinanceiras::Initialize() {
    ItemClass = TTransacaoFinanceira::ClassInfo();
    DataMovimento = UFinanceiro::DataMovimentoSessao();
}

void TTransacoesFinanceiras::Clear() {
    inherited::Clear();
    // Goes over the now empty list, which brings both totals back to zero.
    RecalculaTotais();
}

void TTransacoesFinanceiras::LoadFromDataSet(TMemDataSet& dataSet) {
    while (!dataSet.Eof()) {
        auto transacao = TTransacaoFinanceira::Create();
        // Uses just the id from each row and loads the posting in full, so the data set needs no
        // other column. Postings are added to those already in the list, as nothing is cleared
        // first.
        transacao->Load(dataSet.FieldByName("IdLancamento").AsInteger());
        Adiciona(std::move(transacao));
        dataSet.Next();
    }
}

void TTransacoesFinanceiras::Assign(const TActiveCollection* source) {
    inherited::Assign(source);
    if (auto* outra = dynamic_cast<const TTransacoesFinanceiras*>(source)) {
        DataMovimento = outra->DataMovimento;
        // The totals are taken over as they stand in the source, not summed again.
        TotalOutros = outra->TotalOutros;
        TotalPix = outra->TotalPix;
    }
}

std::unique_ptr<TTransacoesFinanceiras> TTransacoesFinanceiras::CreateCopia(const TTransacoesFinanceiras& outra) {
    auto lista = Create();
    lista->Assign(&outra);
    return lista;
}

// The amount is counted before the posting is moved into the list, since the pointer is empty
// afterwards. The totals follow additions, not later edits: after changing a posting's amount or
// Pix flag, RecalculaTotais has to be called.
int TTransacoesFinanceiras::Adiciona(std::unique_ptr<TTransacaoFinanceira> transacao) {
    (transacao->Pix ? TotalPix : TotalOutros) += transacao->Valor();
    return Add(std::move(transacao));
}

void TTransacoesFinanceiras::RecalculaTotais() {
    TotalOutros = 0;
    TotalPix = 0;
    for (int i = 0; i < Count(); ++i) {
        const TTransacaoFinanceira& t = GetTransacao(i);
        (t.Pix ? TotalPix : TotalOutros) += t.Valor();
    }
}

bool TTransacoesFinanceiras::PossuiCobrancaPix() const {
    if (Count() == 0) {
        return false;
    }
    // Just the first posting is looked at, so a charge created for a later one does not count.
    const TTransacaoFinanceira& primeira = GetTransacao(0);
    return primeira.Pix && primeira.TransacaoPix().CobrancaCriada();
}

void TTransacoesFinanceiras::CancelaCobrancasPix() {
    if (TotalPix == 0) {
        return;
    }
    int i = 0;
    while (i < Count()) {
        TTransacaoFinanceira& transacao = GetTransacao(i);
        // A manager is built for each posting, because each transaction names its own PSP.
        TGerenciadorPix gerenciador(TPSP::CarregaPorId(transacao.TransacaoPix().IdPSP));
        // A charge that could not be cancelled stays in the list, and the loop goes on to the next
        // posting.
        if (gerenciador.CancelaTransacao(transacao.TransacaoPix())) {
            Delete(i);  // the next posting moves into this place
        } else {
            ++i;
        }
    }
}

IObjectEnumeratorPtr TTransacoesFinanceiras::CarregaDoRegistro(int idRegistro) {
    auto lista = Create();
    TSQLQuery& query = lista->Query();
    query.SQL().SetText("SELECT * FROM TCtaLancamento WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro");
    query.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query.ParamByName("IdRegistro").SetAsInteger(idRegistro);
    OpenDataSet(query);
    TMemDataSet linhas;
    // The rows are moved out of the query's data set, so the loop runs over a copy of its own
    // while the postings are loaded.
    linhas.Swap(query.DataSet());
    linhas.First();
    lista->LoadFromDataSet(linhas);
    // The list passes to the enumerator, which keeps it from ending with this function. A record
    // without postings gives an enumerator over an empty list.
    return GetEnumerator(std::move(lista));
}
