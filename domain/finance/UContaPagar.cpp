/*
 * Keeps payable documents and their instalments in the database, together with the payment,
 * cost-centre splits and employee entries that follow from them. TContaPagar holds one document
 * row and owns a TParcelasAPagar, whose items are TParcelaAPagar; loading reads the document row
 * first and then uses its ids to fetch the dependants. Saving a document under edit removes what
 * an earlier save derived from it, then writes the cash record, the document, the instalments, the
 * payment, the splits and the employee entries, in that order because later steps use ids that
 * earlier ones draw. Instalment number 0 is reserved for the amount paid up front: it exists as a
 * row but is kept out of the instalment list. Rows are read and written for the current company,
 * whose code is part of the keys.
 */
#include "domain/finance/UContaPagar.h"

#include "domain/finance/UCentroCusto.h"
#include "domain/finance/UPagamento.h"
#include "domain/finance/URegistradoraAtiva.h"
#include "domain/finance/ULancamentoCentroCusto.h"
#include "domain/finance/ULancamentoColaborador.h"
#include "domain/finance/URegistroFinanceiro.h"
#include "domain/finance/UTipoDespesa.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UFornecedor.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UCatalogoParametros.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <array>
#include <cstdio>

namespace UContaPagar {

namespace {
// The position of each text is the numeric value of its TOrigemContaPagar, and both conversions
// below rely on that. A new origin needs its text at the matching position, and reordering the
// table would change the meaning of rows already stored.
constexpr std::array<const char*, 9> TextosOrigem{"---", "PAG", "NFN", "REQ", "REG", "COM", "COL", "CTA", "IMP"};
}

// A value beyond the table falls back to position 0, so the text returned is one that
// OrigemDeTexto can read back.
std::string TextoDeOrigem(TOrigemContaPagar origem) {
    size_t i = size_t(origem);
    return i < TextosOrigem.size() ? TextosOrigem[i] : TextosOrigem[0];
}

// Trims and uppercases before comparing, so " pag " matches "PAG" at position 1. An unknown text
// gives no value instead of an error, and the caller picks the default, as LoadFromDataSet does.
std::optional<TOrigemContaPagar> OrigemDeTexto(std::string_view texto) {
    std::string procurado = Utf8::UpperCase(SysUtils::Trim(texto));
    for (size_t i = 0; i < TextosOrigem.size(); ++i) {
        if (procurado == TextosOrigem[i]) {
            return TOrigemContaPagar(i);
        }
    }
    return std::nullopt;
}

TDateTime DataMovimentoSessao() { return TDateTime(); }

}  // namespace UContaPagar

using UContaPagar::TOrigemContaPagar;

namespace {

// With no user signed in the name is empty, so an insert can still go ahead.
std::string NomeUsuario() { return UsuarioAtual ? UsuarioAtual->Nome : std::string(); }

// Money to two decimals from its exact scaled value, an exact half going to
// the even neighbour (100.005 gives 100.00, 100.015 gives 100.02).
Currency DuasCasas(Currency valor) { return Currency::FromScaled((valor * Currency(100)).Round() * 100); }

// The width is a minimum: Zeros(7, 3) gives "007", while Zeros(1234, 3) gives "1234" uncut.
std::string Zeros(int numero, int largura) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%0*d", largura, numero);
    return texto;
}

// This reader and the three below treat a column absent from the result like a NULL, returning
// zero, the default date or empty text. A misspelt column name therefore raises no error; the
// field just takes its default.
Currency CampoMoeda(TMemDataSet& ds, const char* nome) {
    TField* campo = ds.FindField(nome);
    return campo && !campo->IsNull() ? campo->AsCurrency() : Currency();
}
int CampoInteiro(TMemDataSet& ds, const char* nome) {
    TField* campo = ds.FindField(nome);
    return campo && !campo->IsNull() ? int(campo->AsInteger()) : 0;
}
TDateTime CampoData(TMemDataSet& ds, const char* nome) {
    TField* campo = ds.FindField(nome);
    return campo && !campo->IsNull() ? campo->AsDateTime() : TDateTime();
}
std::string CampoTexto(TMemDataSet& ds, const char* nome) {
    TField* campo = ds.FindField(nome);
    return campo && !campo->IsNull() ? campo->AsString() : std::string();
}

// The highest IdParcela of the current company plus one; an insert that
// meets a key another writer took meanwhile draws it again once.
void InsereComNovaParcela(TActiveRecord& registro, int& idParcela, const std::function<void()>& grava) {
    // The id is drawn inside the callback, ahead of grava, so that a second attempt builds its
    // INSERT with the fresh id. The grava callback sees that id through the variable bound to
    // idParcela.
    DovKeys::ComNovaChave([&] {
        idParcela = registro.NextId("TPagParcela", "IdParcela", CodigoEmpresaAtual());
        grava();
    });
}

// Ends with a blank and no WHERE, so that Load and Carrega can append their own condition.
// Supplier, requisition and issue date come from the document through an inner join, so an
// instalment whose document row is missing is not returned.
constexpr const char* ColunasParcela =
    "SELECT Par.IdDocumento, Dct.IdFornecedor, Dct.IdRequisicao, Dct.QtdeParcela, Dct.Emissao, Par.IdParcela, "
    "Par.Parcela, Par.Vencimento, Par.Valor, Par.ValorBaixado, Par.ValorPendente, Par.JurosAcumulado, "
    "Par.Cancelado FROM TPagParcela Par JOIN TPagDocumento Dct ON (Dct.Empresa=Par.Empresa AND "
    "Dct.IdDocumento=Par.IdDocumento) ";

}  // namespace

// ---------------------------------------------------------------- instalment

std::unique_ptr<TParcelaAPagar> TParcelaAPagar::CreateVencimentoValor(TDateTime vencimento, Currency valor) {
    auto parcela = Create();
    // ValorPendente is not set here; if it is still zero when the instalment is inserted, Insere
    // works it out from Valor.
    parcela->Vencimento = vencimento;
    parcela->Valor = valor;
    return parcela;
}

std::unique_ptr<TParcelaAPagar> TParcelaAPagar::CreateCopia(const TParcelaAPagar& outra) {
    auto parcela = Create();
    parcela->Assign(outra);
    return parcela;
}

void TParcelaAPagar::Initialize() {
    Totais = TTotaisDaParcela();
    Marcada = false;
}

// The link to the list and the supplier id are not carried over. Adiciona sets the link when the
// copy enters a list, and the supplier too when that list belongs to a document.
void TParcelaAPagar::AssignTo(TActiveRecord& dest) const {
    auto* outra = dynamic_cast<TParcelaAPagar*>(&dest);
    if (!outra) {
        // The base refuses every copy: only another class goes to it.
        inherited::AssignTo(dest);
        return;
    }
    outra->Parcela = Parcela;
    outra->Emissao = Emissao;
    outra->Vencimento = Vencimento;
    outra->Valor = Valor;
    outra->ValorBaixado = ValorBaixado;
    outra->ValorPendente = ValorPendente;
    outra->JurosAcumulado = JurosAcumulado;
    outra->ValorAtualizado = ValorAtualizado;
    outra->IdDocumento = IdDocumento;
    outra->IdParcela = IdParcela;
    outra->IdRequisicao = IdRequisicao;
    outra->IdCtaLancamento = IdCtaLancamento;
    outra->IdColLancamento = IdColLancamento;
    outra->Marcada = Marcada;
}

// An id with no row raises nothing and leaves the fields as they were, unlike TContaPagar::Load,
// which throws. A caller that needs to know must look at IdParcela afterwards.
void TParcelaAPagar::Load(int id) {
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(std::string(ColunasParcela) + "WHERE Par.Empresa=:Empresa AND Par.IdParcela=:IdParcela ");
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("IdParcela").SetAsInteger(id);
    if (OpenDataSet(q)) {
        LoadFromDataSet(q.DataSet());
    }
    ReleaseQuery();
}

void TParcelaAPagar::LoadFromDataSet(TMemDataSet& ds) {
    if (ds.IsEmpty()) {
        return;
    }
    IdParcela = CampoInteiro(ds, "IdParcela");
    IdDocumento = CampoInteiro(ds, "IdDocumento");
    Parcela = CampoInteiro(ds, "Parcela");
    Emissao = CampoData(ds, "Emissao");
    Vencimento = CampoData(ds, "Vencimento");
    Valor = CampoMoeda(ds, "Valor");
    ValorBaixado = CampoMoeda(ds, "ValorBaixado");
    ValorPendente = CampoMoeda(ds, "ValorPendente");
    JurosAcumulado = CampoMoeda(ds, "JurosAcumulado");
    // Derived, not read, so it must follow both reads: 90.00 pending with 1.50 of interest gives
    // 91.50.
    ValorAtualizado = ValorPendente + JurosAcumulado;
    IdFornecedor = CampoInteiro(ds, "IdFornecedor");
    IdRequisicao = CampoInteiro(ds, "IdRequisicao");
    // NULL or a text other than "S" counts as not cancelled.
    Cancelado = CampoTexto(ds, "Cancelado") == "S";
}

// The second of five instalments reads "002/005", and one outside a list reads "002". The total is
// the list's present count, so the text changes as instalments are added.
std::string TParcelaAPagar::ToString() const {
    if (!FLista) {
        return Zeros(Parcela, 3);
    }
    return Zeros(Parcela, 3) + "/" + Zeros(FLista->Count(), 3);
}

// Writes to the table at once, without waiting for the document to be saved. The fields change
// after Execute returns, so an exception from it leaves the object as it was.
void TParcelaAPagar::Cancela() {
    TQueryBuilder& b = Builder();
    b.SetSQL(
        "UPDATE TPagParcela Par SET Par.Cancelado = 'S', Par.VALORPENDENTE = 0 WHERE Par.Empresa = :IdEmpresa "
        "AND Par.IdParcela = :IdParcela");
    b.AddField("IdEmpresa", CodigoEmpresaAtual());
    b.AddField("IdParcela", IdParcela);
    b.Execute();
    Cancelado = true;
    ValorPendente = Currency();
}

// IdDocumento and Parcela must be set beforehand, as GravaParcelas does. With Valor 100.00,
// ValorBaixado 30.00 and nothing in ValorPendente, the row is written with 70.00 pending.
void TParcelaAPagar::Insere() {
    InsereComNovaParcela(*this, IdParcela, [&] {
        TQueryBuilder& b = Builder();
        b.Start(qkInsert, "TPagParcela");
        b.AddField("Empresa", CodigoEmpresaAtual());
        b.AddField("IdParcela", IdParcela);
        b.AddField("IdCtaLancamento", IdCtaLancamento);
        b.AddField("IdColLancamento", IdColLancamento);
        b.AddField("IdDocumento", IdDocumento);
        b.AddField("Parcela", Parcela);
        b.AddField("Vencimento", Vencimento);
        b.AddField("Valor", Valor);
        // The pending amount the instalment holds; one a reader left at 0
        // is still owed in full, less what is settled.
        b.AddField("ValorPendente", ValorPendente != Currency() ? ValorPendente : Valor - ValorBaixado);
        b.Execute();
    });
}

void TParcelaAPagar::Atualiza() {
    // The new amount may equal what is already settled but not fall below it: 80.00 against 100.00
    // settled is refused. The test uses ValorBaixado in memory, which GravaParcelas first
    // refreshes from the stored row.
    if (Valor < ValorBaixado) {
        throw DovException("O valor da parcela " + Zeros(Parcela, 3) +
                           " é menor que o valor já baixado\r\nVerifique !!!");
    }
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TPagParcela");
    b.AddField("IdCtaLancamento", IdCtaLancamento);
    b.AddField("IdColLancamento", IdColLancamento);
    b.AddField("Vencimento", Vencimento);
    b.AddField("Valor", Valor);
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdParcela", IdParcela);
    b.Execute();
}

// An instalment with a settled amount cannot be deleted. The test trusts the object's own
// ValorBaixado, so call this on an instalment read from the table, as GravaParcelas does.
void TParcelaAPagar::Exclui() {
    if (ValorBaixado > Currency()) {
        throw DovException("Existem baixas para a parcela " + std::to_string(IdParcela));
    }
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TPagParcela");
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdParcela", IdParcela);
    b.Execute();
}

// ---------------------------------------------------------------- list

std::unique_ptr<TParcelasAPagar> TParcelasAPagar::Create(TContaPagar* documento) {
    auto lista = Create();
    // May be null. A list without a document still keeps its totals, but Adiciona then leaves
    // supplier and instalment count alone; GravaParcelas uses such a list to read the stored rows.
    lista->FDocumento = documento;
    return lista;
}

void TParcelasAPagar::Initialize() { ItemClass = TParcelaAPagar::ClassInfo(); }

// The totals are running sums kept by Adiciona, so they must be zeroed with the items or the next
// additions would build on the old amounts. The document's QtdeParcela is not changed here.
void TParcelasAPagar::Clear() {
    inherited::Clear();
    ValorTotal = Currency();
    ValorBaixadoTotal = Currency();
}

// Links the instalment to the list, and gives it the document's supplier when there is one. The
// totals take the amounts held at this moment: adding 100.00 and 50.00 makes ValorTotal 150.00,
// and a later change to an item's Valor does not reach it.
int TParcelasAPagar::Adiciona(std::unique_ptr<TParcelaAPagar> parcela) {
    // Taken before the move, because the parameter no longer holds the instalment once Add has
    // received it.
    TParcelaAPagar* item = parcela.get();
    int indice = Add(std::move(parcela));
    item->FLista = this;
    if (FDocumento) {
        item->IdFornecedor = FDocumento->IdFornecedor;
        FDocumento->QtdeParcela = Count();
    }
    ValorTotal += item->Valor;
    ValorBaixadoTotal += item->ValorBaixado;
    return indice;
}

// The cast is unchecked; it holds as long as items enter as TParcelaAPagar, which is the type
// Adiciona accepts.
TParcelaAPagar& TParcelasAPagar::GetParcela(int index) const {
    return *static_cast<TParcelaAPagar*>(GetItem(index));
}

// Replaces the contents with the stored instalments. Parcela > 0 leaves out the row for the
// up-front payment, and the ordering matters because GravaParcelas matches stored and current
// instalments by position.
void TParcelasAPagar::Carrega(int idDocumento) {
    Clear();
    // A throwaway instalment that lends its query for the read; the rows become separate objects
    // in the loop.
    auto leitor = TParcelaAPagar::Create();
    TSQLQuery& q = leitor->Query();
    q.Close();
    q.SQL().SetText(std::string(ColunasParcela) +
                    "WHERE par.Empresa=:Empresa AND par.IdDocumento=:IdDocumento AND par.Parcela > 0 "
                    "ORDER BY par.Parcela, par.IdParcela");
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("IdDocumento").SetAsInteger(idDocumento);
    OpenDataSet(q);
    TMemDataSet& ds = q.DataSet();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        auto parcela = TParcelaAPagar::Create();
        parcela->LoadFromDataSet(ds);
        Adiciona(std::move(parcela));
    }
    leitor->ReleaseQuery();
}

// Goes through Adiciona, so the copies are linked to the destination and its totals are rebuilt.
// The destination must be a different list, since clearing it first would otherwise empty the
// source.
void TParcelasAPagar::CopiaPara(TParcelasAPagar& destino) const {
    destino.Clear();
    for (int i = 0; i < Count(); ++i) {
        destino.Adiciona(TParcelaAPagar::CreateCopia(GetParcela(i)));
    }
}

// ---------------------------------------------------------------- document

std::unique_ptr<TContaPagar> TContaPagar::Create(TOrigem origem) {
    auto conta = Create();
    conta->Origem = origem;
    return conta;
}

TContaPagar::~TContaPagar() = default;

void TContaPagar::Initialize() {
    Empresa = CodigoEmpresaAtual();
    IdFilial = Empresa;
    IdTipo = ValorParametro(TParametroEnum::PagTipoDocumentoPadrao).AsInteger();
    Emissao = UContaPagar::DataMovimentoSessao();
    dtMovimento = UContaPagar::DataMovimentoSessao();
    QtdeParcela = 1;
    Novo = true;
    // The list receives this document so that each addition can update QtdeParcela and pass on the
    // supplier.
    FParcelas = TParcelasAPagar::Create(this);
    FTipoDespesa = TTipoDeDespesa::Create();
    FFornecedor = TFornecedor::Create();
    FRegistroFinanceiro = TRegistroFinanceiro::Create(URegistroFinanceiro::trContaPagar);
    FPagamento = TPagamento::Create(UFinanceiro::tfiDespesa);
}

void TContaPagar::AssignTo(TActiveRecord& dest) const {
    auto* outra = dynamic_cast<TContaPagar*>(&dest);
    if (!outra) {
        // The base refuses every copy: only another class goes to it.
        inherited::AssignTo(dest);
        return;
    }
    outra->IdDocumento = IdDocumento;
    outra->IdFornecedor = IdFornecedor;
    outra->IdColaborador = IdColaborador;
    outra->IdTipo = IdTipo;
    // Through the setter, so that the destination also loads its own expense type object.
    outra->SetIdTipoDespesa(FIdTipoDespesa);
    outra->IdFilial = IdFilial;
    outra->IdPeriodo = IdPeriodo;
    outra->IdRegistro = IdRegistro;
    outra->Documento = Documento;
    outra->Complemento = Complemento;
    outra->Emissao = Emissao;
    outra->dtMovimento = dtMovimento;
    outra->Valor = Valor;
    outra->Pago = Pago;
    outra->QtdeParcela = QtdeParcela;
    outra->Origem = Origem;
    outra->IdPedido = IdPedido;
    outra->IdCtaLancamento = IdCtaLancamento;
    outra->IdRequisicao = IdRequisicao;
    outra->IdColLancamento = IdColLancamento;
    FParcelas->CopiaPara(*outra->FParcelas);
    // Set again because CopiaPara adds items one by one and each addition overwrites the
    // destination's count. A source with QtdeParcela 3 but two instalments in its list would
    // otherwise arrive as 2.
    outra->QtdeParcela = QtdeParcela;
}

TPrimaryKey TContaPagar::GetPrimaryKey() const {
    return MakePrimaryKey({"Empresa", Empresa, "IdDocumento", IdDocumento});
}

// Blanks the document in place, keeping the objects it owns, so a reference obtained from
// PSPs-like accessors such as GetFornecedor stays valid. QtdeParcela becomes 0, whereas Initialize
// starts it at 1, and Novo makes the next write an INSERT.
void TContaPagar::Limpa() {
    FParcelas->Clear();
    FFornecedor->Limpa();
    IdDocumento = 0;
    IdTipo = ValorParametro(TParametroEnum::PagTipoDocumentoPadrao).AsInteger();
    SetIdTipoDespesa(0);
    IdFilial = CodigoEmpresaAtual();
    IdFornecedor = 0;
    IdColaborador = 0;
    IdRequisicao = 0;
    QtdeParcela = 0;
    Documento.clear();
    Complemento.clear();
    Valor = Pago = ValorDaNota = Desconto = Acrescimo = Currency();
    Novo = true;
}

void TContaPagar::Load(int id) {
    // Asking for the id already held does not read the row again, so unsaved changes survive and
    // changes by other writers are not picked up.
    if (id == IdDocumento) {
        return;
    }
    // Comes before the query, so when the id is not found the exception leaves a blank document
    // and not the previous one.
    Limpa();
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM TPagDocumento WHERE Empresa = :Empresa AND IdDocumento = :IdDocumento ");
    q.ParamByName("Empresa").SetAsInteger(Empresa);
    q.ParamByName("IdDocumento").SetAsInteger(id);
    if (!OpenDataSet(q)) {
        ReleaseQuery();
        throw ERecordNotFound("Conta a Pagar não encontrada (IdDocumento: " + std::to_string(id) + ")!!!");
    }
    LoadFromDataSet(q.DataSet());
    ReleaseQuery();
    // Needs the ids that LoadFromDataSet has just filled in, so it cannot run earlier.
    CarregaDependentes();
    // Novo and State go together: Novo false makes GravaDocumento update the row, and rsEditing
    // makes Save first remove what was derived from the document.
    Novo = false;
    State = rsEditing;
}

// Finds the document through the employee entry it is tied to. Unlike Load it does not throw when
// no row matches: IdDocumento stays 0, which tells the caller that nothing was found.
void TContaPagar::CarregaPorLancamentoColaborador(int idColLancamento) {
    Limpa();
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM TPagDocumento WHERE Empresa = :Empresa AND IdColLancamento = :IdColLancamento ");
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("IdColLancamento").SetAsInteger(idColLancamento);
    OpenDataSet(q);
    LoadFromDataSet(q.DataSet());
    ReleaseQuery();
    CarregaDependentes();
    Novo = false;
    State = rsEditing;
}

void TContaPagar::LoadFromDataSet(TMemDataSet& ds) {
    if (ds.IsEmpty()) {
        return;
    }
    Empresa = CampoInteiro(ds, "Empresa");
    IdDocumento = CampoInteiro(ds, "IdDocumento");
    IdTipo = CampoInteiro(ds, "IdTipo");
    SetIdTipoDespesa(CampoInteiro(ds, "IdTipoDespesa"));
    IdFilial = CampoInteiro(ds, "IdFilial");
    Documento = CampoTexto(ds, "Documento");
    // A text outside the nine origins reads as "---" and is written so.
    Origem = UContaPagar::OrigemDeTexto(CampoTexto(ds, "Origem")).value_or(TOrigem::Nenhuma);
    Emissao = CampoData(ds, "Emissao");
    dtMovimento = CampoData(ds, "dtMovimento");
    Valor = CampoMoeda(ds, "Valor");
    Pago = CampoMoeda(ds, "Pago");
    APagar = CampoMoeda(ds, "APagar");
    ValorDaNota = CampoMoeda(ds, "ValorDaNota");
    Desconto = CampoMoeda(ds, "Desconto");
    Acrescimo = CampoMoeda(ds, "Acrescimo");
    QtdeParcela = CampoInteiro(ds, "QtdeParcela");
    Complemento = CampoTexto(ds, "Complemento");
    Observacao = CampoTexto(ds, "Observacao");
    IdFornecedor = CampoInteiro(ds, "IdFornecedor");
    IdColaborador = CampoInteiro(ds, "IdColaborador");
    IdPeriodo = CampoInteiro(ds, "IdPeriodo");
    IdRegistro = CampoInteiro(ds, "IdRegistro");
    IdRequisicao = CampoInteiro(ds, "IdRequisicao");
}

void TContaPagar::CarregaDependentes() {
    GetRateioPatrimonio().Carrega(VinculoCentroCusto(ULancamentoCentroCusto::VinculoPagar, IdDocumento));
    // The cost-centre split is read only with the cost-centre module, which
    // this program never has.
    FParcelas->Carrega(IdDocumento);
    CarregaPagamento();
}

// Numbers from 1 in order of arrival, replacing a number the instalment already had. The first
// gets 1, since 0 belongs to the up-front payment.
void TContaPagar::AdicionaParcela(std::unique_ptr<TParcelaAPagar> parcela) {
    parcela->Parcela = FParcelas->Count() + 1;
    FParcelas->Adiciona(std::move(parcela));
    QtdeParcela = FParcelas->Count();
}

// Keeps the id and the loaded expense type in step; assigning FIdTipoDespesa directly would leave
// FTipoDespesa on the previous type.
void TContaPagar::SetIdTipoDespesa(int id) {
    FIdTipoDespesa = id;
    FTipoDespesa->Load(id);
}

// Asks for the supplier by the current IdFornecedor on each call, so code may simply assign the
// id. The document keeps the object, and a later call with another id reloads that same object
// under existing references.
TFornecedor& TContaPagar::GetFornecedor() {
    FFornecedor->Load(IdFornecedor);
    return *FFornecedor;
}

// Worked out from Valor and Pago, not from the APagar column: 250.00 less 100.00 gives 150.00. It
// goes negative when more was paid than the document is worth.
Currency TContaPagar::GetValorPendente() const { return DuasCasas(Valor - Pago); }

// Made on first use. ValorBase is taken from Valor at that moment, so Valor has to be set before
// the first call; CarregaDependentes meets this by running after the row is read.
TLancamentosCentroCusto& TContaPagar::GetRateioPatrimonio() {
    if (!FRateioPatrimonio) {
        FRateioPatrimonio = TLancamentosCentroCusto::Create(ULancamentoCentroCusto::LancamentoPatrimonio);
        FRateioPatrimonio->ValorBase = Valor.ToDouble();
    }
    return *FRateioPatrimonio;
}

TLancamentosCentroCusto& TContaPagar::GetRateioCentroCusto() {
    if (!FRateioCentroCusto) {
        FRateioCentroCusto = TLancamentosCentroCusto::Create(ULancamentoCentroCusto::LancamentoCentroCusto);
        FRateioCentroCusto->ValorBase = Valor.ToDouble();
    }
    return *FRateioCentroCusto;
}

void TContaPagar::CancelaParcelasMarcadas() {
    for (int i = 0; i < FParcelas->Count(); ++i) {
        TParcelaAPagar& parcela = FParcelas->GetParcela(i);
        // A marked instalment that is fully settled or already cancelled has nothing pending and
        // is passed over, so repeating the call does no further writes for it.
        if (parcela.Marcada && parcela.ValorPendente > Currency()) {
            parcela.Cancela();
        }
    }
}

// Compares supplier and document number together within the current company, so the same number
// from another supplier is not a duplicate. Just the presence of a row counts, hence SELECT 1.
bool TContaPagar::ExisteDocumento(int idFornecedor, const std::string& documento) {
    auto leitor = TParcelaAPagar::Create();
    TSQLQuery& q = leitor->Query();
    q.Close();
    q.SQL().SetText(
        "SELECT 1 FROM TPagDocumento WHERE Empresa = :Empresa AND IdFornecedor = :IdFornecedor AND "
        "Documento = :Documento");
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("IdFornecedor").SetAsInteger(idFornecedor);
    q.ParamByName("Documento").SetAsString(documento);
    bool existe = OpenDataSet(q);
    leitor->ReleaseQuery();
    return existe;
}

// GeraPagamento and GravaPagamento share this test, so the cash record and the payment are either
// both written or both skipped. With 50.00 paid on a document of origin Compra both are skipped,
// yet GravaParcelaPaga, which looks at Pago alone, still writes instalment 0.
bool TContaPagar::GeraFinanceiro() const {
    return Pago > Currency() && Origem != TOrigem::Compra && Origem != TOrigem::LancamentoConta;
}

// Text for the Completa column, cut at 200. It begins with the document id, so the id must be
// drawn first: document 42 without a requisition starts with "000042 000000".
std::string TContaPagar::TextoCompleta() {
    TFornecedor& fornecedor = GetFornecedor();
    std::string texto = Zeros(IdDocumento, 6) + " " + Zeros(IdRequisicao, 6) + " " + Documento + " " + Complemento +
                        " " + SysUtils::FormatDateTime("dd/mm/yyyy", Emissao) + " " +
                        std::to_string(fornecedor.IdFornecedor) + " " + fornecedor.Nome + " " +
                        fornecedor.GetFantasia() + " " + fornecedor.Contato;
    return Utf8::Left(texto, 200);
}

bool TContaPagar::Save() {
    bool valido = inherited::Save();
    if (State == rsInserting || State == rsEditing) {
        try {
            // Removes what an earlier save derived from this document, so that the steps below can
            // write it afresh without doubling it. A document being inserted has nothing to
            // remove.
            if (State == rsEditing) {
                // Must run while IdRegistro still names the earlier cash record, because
                // GeraPagamento replaces it.
                DesfazPagamento();
                ExcluiLancamentosCentroCusto(ULancamentoCentroCusto::LancamentoPatrimonio,
                                             VinculoCentroCusto(ULancamentoCentroCusto::VinculoPagar, IdDocumento));
                ExcluiLancamentosCentroCusto(ULancamentoCentroCusto::LancamentoCentroCusto,
                                             VinculoCentroCusto(ULancamentoCentroCusto::VinculoPagar, IdDocumento));
                TQueryBuilder& b = Builder();
                // The employee entries are found by the document id and written again by
                // GravaLancamentosColaborador.
                b.Start(qkDelete, "TColLancamento");
                b.AddWhere("Empresa", CodigoEmpresaAtual());
                b.AddWhere("IdPagDocumento", IdDocumento);
                b.Execute();
                if (IdRegistro > 0) {
                    b.Start(qkDelete, "TRegRegistro");
                    b.AddWhere("Empresa", CodigoEmpresaAtual());
                    b.AddWhere("IdRegistro", IdRegistro);
                    b.Execute();
                }
            }
            // Comes before the document because the document row stores the IdPeriodo and
            // IdRegistro obtained here. The steps after GravaDocumento need IdDocumento, which a
            // new document has only from then on.
            GeraPagamento();
            GravaDocumento();
            GravaParcelaPaga();
            GravaParcelas();
            GravaPagamento();
            GravaRateios();
            GravaLancamentosColaborador();
        } catch (const std::exception& erro) {
            // Callers see one exception type whatever failed, with the original message after the
            // prefix. The supplier credit check stands outside the try, so its message arrives
            // without that prefix.
            throw EErroContaPagar(std::string(UContaPagar::FalhaAoGravar) + erro.what());
        }
    }
    // In every state, deleting among them (which writes nothing).
    ValidaCreditoFornecedor();
    return valido;
}

void TContaPagar::GeraPagamento() {
    if (!GeraFinanceiro()) {
        return;
    }
    TRegistroFinanceiro& registro = *FRegistroFinanceiro;
    registro.PelaRegistradora = PagamentoPelaRegistradora();
    // A payment made outside the cash register carries period 0.
    registro.IdPeriodo = registro.PelaRegistradora ? PeriodoDaRegistradora() : 0;
    registro.Valor = Pago;
    registro.TipoRegistro = URegistroFinanceiro::trPagamentoContaPagar;
    registro.Save();
    // Taken back after Save for GravaDocumento to store in the document row.
    IdPeriodo = registro.IdPeriodo;
    IdRegistro = registro.IdRegistro;
}

void TContaPagar::GravaDocumento() {
    TQueryBuilder& b = Builder();
    if (IdDocumento == 0 || Novo) {
        // The duplicate test depends on a parameter and applies to inserts; an update does not
        // repeat it.
        if (ValorParametro(TParametroEnum::PagChecaDuplicidadeDeDocumento).AsBoolean() &&
            ExisteDocumento(IdFornecedor, Documento)) {
            throw EErroContaPagar("Já existe Conta a Pagar gravada para o Documento \"" + Documento + "\"");
        }
        // The text is built inside the callback because it contains the id: if the key was taken
        // meanwhile, the second attempt draws a new id and rebuilds the text with it.
        DovKeys::ComNovaChave([&] {
            IdDocumento = NextId("TPagDocumento", "IdDocumento", CodigoEmpresaAtual());
            std::string completa = TextoCompleta();
            b.Start(qkInsert, "TPagDocumento");
            b.AddField("Empresa", CodigoEmpresaAtual());
            b.AddField("IdDocumento", IdDocumento);
            b.AddField("Usuario", NomeUsuario());
            CamposDocumento(b, completa);
            b.Execute();
        });
        Empresa = CodigoEmpresaAtual();
        // From here on another save updates this row instead of inserting a second one.
        Novo = false;
        return;
    }
    std::string completa = TextoCompleta();
    b.Start(qkUpdate, "TPagDocumento");
    CamposDocumento(b, completa);
    b.AddWhere("Empresa", Empresa);
    b.AddWhere("IdDocumento", IdDocumento);
    b.Execute();
}

// Shared by the INSERT and the UPDATE, so a new column is added once here; to be read back it also
// needs a line in LoadFromDataSet. Keys stay with the callers, and so does Usuario, which the
// INSERT alone writes, so an update keeps the name first recorded.
void TContaPagar::CamposDocumento(TQueryBuilder& b, const std::string& completa) {
    b.AddField("IdFornecedor", IdFornecedor);
    b.AddField("IdTipo", IdTipo);
    b.AddField("IdTipoDespesa", FIdTipoDespesa);
    b.AddField("IdFilial", IdFilial);
    b.AddField("Documento", Documento);
    b.AddField("Emissao", Emissao);
    b.AddField("dtMovimento", dtMovimento);
    b.AddField("Valor", Valor);
    b.AddField("Pago", Pago);
    b.AddField("APagar", APagar);
    b.AddField("ValorDaNota", ValorDaNota);
    b.AddField("Desconto", Desconto);
    b.AddField("Acrescimo", Acrescimo);
    b.AddField("QtdeParcela", QtdeParcela);
    b.AddField("IdPeriodo", IdPeriodo);
    b.AddField("IdRegistro", IdRegistro);
    b.AddField("Origem", UContaPagar::TextoDeOrigem(Origem));
    b.AddField("IdColaborador", IdColaborador);
    b.AddField("Complemento", Complemento);
    b.AddField("Observacao", Observacao);
    b.AddField("Completa", completa);
    b.AddField("IdPedido", IdPedido);
    b.AddField("IdRequisicao", IdRequisicao);
    b.AddField("IdCtaLancamento", IdCtaLancamento);
    b.AddField("IdColLancamento", IdColLancamento);
}

// Stores the up-front payment as instalment 0, already settled: Pago 50.00 gives a row with Valor
// and ValorBaixado of 50.00, dated dtMovimento. The old row is deleted first, so lowering Pago to
// zero simply removes it.
void TContaPagar::GravaParcelaPaga() {
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TPagParcela");
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdDocumento", IdDocumento);
    b.AddWhere("Parcela", 0);
    b.Execute();
    if (!(Pago > Currency())) {
        return;
    }
    int idParcela = 0;
    InsereComNovaParcela(*this, idParcela, [&] {
        b.Start(qkInsert, "TPagParcela");
        b.AddField("Empresa", CodigoEmpresaAtual());
        b.AddField("IdParcela", idParcela);
        b.AddField("IdDocumento", IdDocumento);
        b.AddField("IdCtaLancamento", IdCtaLancamento);
        b.AddField("IdColLancamento", IdColLancamento);
        b.AddField("Parcela", 0);
        b.AddField("Vencimento", dtMovimento);
        b.AddField("UltimoPagto", dtMovimento);
        b.AddField("DataBaixa", dtMovimento);
        b.AddField("Valor", Pago);
        b.AddField("ValorBaixado", Pago);
        b.AddField("BaixaForcada", Pago);
        b.Execute();
    });
}

// Brings the stored instalments into line with the list by position. With three stored and two in
// the list, the first two are updated and the third is deleted; with two stored and three in the
// list, the third is inserted as number 3.
void TContaPagar::GravaParcelas() {
    // Given no document, so that reading the stored rows does not alter this document's
    // QtdeParcela.
    auto gravadas = TParcelasAPagar::Create(nullptr);
    gravadas->Carrega(IdDocumento);
    int n = std::max(gravadas->Count(), FParcelas->Count());
    for (int i = 0; i < n; ++i) {
        TParcelaAPagar* nova = i < FParcelas->Count() ? &FParcelas->GetParcela(i) : nullptr;
        TParcelaAPagar* gravada = i < gravadas->Count() ? &gravadas->GetParcela(i) : nullptr;
        if (!nova) {
            // Here gravada cannot be null, because i is below the larger of the two counts. Exclui
            // throws if the surplus instalment has a settled amount, which stops the whole save.
            gravada->Exclui();
            continue;
        }
        nova->IdCtaLancamento = IdCtaLancamento;
        nova->IdColLancamento = IdColLancamento;
        if (!gravada) {
            nova->IdDocumento = IdDocumento;
            nova->Parcela = i + 1;
            nova->Insere();
            continue;
        }
        // Identity, number and settled amount come from the stored row: the instalment in memory
        // may have no id yet, and Atualiza must compare Valor with what the table says is settled.
        nova->IdParcela = gravada->IdParcela;
        nova->Parcela = gravada->Parcela;
        nova->ValorBaixado = gravada->ValorBaixado;
        nova->Atualiza();
    }
}

void TContaPagar::GravaRateios() {
    for (TLancamentosCentroCusto* rateio : {FRateioPatrimonio.get(), FRateioCentroCusto.get()}) {
        // A split that was not asked for during this document's life is null and is skipped, as is
        // one without entries.
        if (!rateio || rateio->GetQuantidade() == 0) {
            continue;
        }
        // Set at this late point because a new document has no id until GravaDocumento has run.
        rateio->Vinculo = VinculoCentroCusto(ULancamentoCentroCusto::VinculoPagar, IdDocumento);
        rateio->ClienteFornecedor = GetFornecedor().NomeComFantasia();
        rateio->Observacao = Complemento;
        rateio->Data = dtMovimento;
        rateio->Save();
    }
}

// Writes the entries for the employee tied to the document. Other origins, or a document without
// an employee, write none.
void TContaPagar::GravaLancamentosColaborador() {
    if (IdColaborador <= 0 ||
        !(Origem == TOrigem::Pagar || Origem == TOrigem::Requisicao || Origem == TOrigem::Registro)) {
        return;
    }
    auto lanca = [&](TDateTime data, Currency valor, const std::string& complemento) {
        auto lancamento = TLancamentoColaborador::Create();
        lancamento->SetIdFornecedor(IdColaborador);
        lancamento->Origem = ULancamentoColaborador::ocPAG;
        lancamento->IDPAGDOCUMENTO = IdDocumento;
        lancamento->TIPO = "D";
        lancamento->SetIdDespesaTipo(FIdTipoDespesa);
        lancamento->IDFILIAL = IdFilial;
        lancamento->DATA = data;
        lancamento->DATACREDITO = data;
        int ano = 0, mes = 0, dia = 0;
        SysUtils::DecodeDate(data, ano, mes, dia);
        // The accounting month follows the entry's own date, so each instalment falls in the month
        // it is due.
        lancamento->COMPETENCIA = TMonthYear{uint16_t(ano), uint8_t(mes)};
        lancamento->VALOR = valor.ToDouble();
        lancamento->COMPLEMENTO = complemento;
        lancamento->Save();
    };
    // One entry for the full Valor, dated dtMovimento, when the parameter asks for it or there are
    // no instalments to divide it by.
    if (ValorParametro(TParametroEnum::PagLancamentoUnicoColaborador).AsBoolean() || FParcelas->Count() == 0) {
        lanca(dtMovimento, Valor, Complemento);
        return;
    }
    // Otherwise the up-front part and each instalment get their own entry. For 300.00 with 100.00
    // paid and two instalments of 100.00, that makes three entries, the last two marked "01/02"
    // and "02/02". GravaParcelas has run by then, so the numbers are final.
    if (Pago > Currency()) {
        lanca(dtMovimento, Pago, "Valor pago a vista / " + Complemento);
    }
    for (int i = 0; i < FParcelas->Count(); ++i) {
        TParcelaAPagar& parcela = FParcelas->GetParcela(i);
        lanca(parcela.Vencimento, parcela.Valor,
              "Parcela " + Zeros(parcela.Parcela, 2) + "/" + Zeros(FParcelas->Count(), 2) + " " + Complemento);
    }
}

// Entry notes and documents without a supplier are exempt. A balance of exactly zero passes; a
// negative one throws, after Save has already written the document, and this class does not undo
// those writes itself.
void TContaPagar::ValidaCreditoFornecedor() {
    if (Origem == TOrigem::NotaEntrada || IdFornecedor == 0) {
        return;
    }
    if (GetFornecedor().CreditoSaldo() < 0) {
        throw EErroContaPagar("Operação abortada !!!\r\nSaldo em crédito do fornecedor insuficiente.");
    }
}

// ---------------------------------------------------------------- payment

void TContaPagar::CarregaPagamento() {
    // Carrega takes no arguments, so the payment must hold its ids before the call.
    FPagamento->IdPeriodo = IdPeriodo;
    FPagamento->IdRegistro = IdRegistro;
    if (IdRegistro > 0) {
        FPagamento->Carrega();
    }
}

bool TContaPagar::PagamentoPelaRegistradora() const { return FPagamento->PelaRegistradora; }

// With no active register the period is 0, the same value used for payments made outside it.
int TContaPagar::PeriodoDaRegistradora() const { return RegistradoraAtiva ? RegistradoraAtiva->GetIdPeriodo() : 0; }

void TContaPagar::DesfazPagamento() {
    FPagamento->IdRegistro = IdRegistro;
    if (IdRegistro > 0) {
        FPagamento->Desfaz();
    }
    // Cleared so that the document and instalments written next do not carry the account entry of
    // the payment just undone.
    IdCtaLancamento = 0;
}

void TContaPagar::GravaPagamento() {
    if (!GeraFinanceiro()) {
        return;
    }
    TPagamento& pagamento = *FPagamento;
    pagamento.IdDocumento = IdDocumento;
    // These ids come from the cash record that GeraPagamento saved earlier in the same Save, so
    // this step cannot run without it.
    pagamento.IdPeriodo = FRegistroFinanceiro->IdPeriodo;
    pagamento.IdRegistro = FRegistroFinanceiro->IdRegistro;
    TFornecedor& fornecedor = GetFornecedor();
    pagamento.IdFornecedor = fornecedor.IdFornecedor;
    pagamento.NomeFornecedor = fornecedor.Nome;
    pagamento.IdTipoDespesa = FIdTipoDespesa;
    pagamento.IdFilial = IdFilial;
    pagamento.Data = dtMovimento;
    pagamento.Save();
}
