/*
 * Loads and saves one collaborator entry together with what hangs on it: its account posting, its
 * payable and its two lists of shares. Both ways of loading end in LoadFromDataSet, which fills
 * the fields and has the posting read by the entry's id. The getters build the related objects on
 * first use and keep them. Save deletes the stored shares, writes the row, then for origin "COL"
 * the posting and the payable, and the shares last. The row has to come before these because a new
 * entry gets its id there, and State decides between insert and update.
 */
#include "domain/finance/ULancamentoColaborador.h"

#include "domain/finance/UContaPagar.h"
#include "domain/finance/UTransacaoFinanceira.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UCatalogoParametros.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

using ULancamentoCentroCusto::LancamentoCentroCusto;
using ULancamentoCentroCusto::LancamentoPatrimonio;
using ULancamentoCentroCusto::VinculoLancamentoColaborador;

// Shared by Load and CarregaPorLancamento, which append their own WHERE, so the trailing space is
// needed. A column that LoadFromDataSet reads must be listed here too.
constexpr const char* ConsultaLancamento =
    "Select Col.IdLancamento, Col.IdAgrupador, Col.IdFilial, Col.IdFolha, Col.IdFornecedor, Col.IdEvento, "
    "Col.TipoEvento, Col.IdCtaLancamento, Col.IdPagDocumento, Col.Tipo, Col.Origem, Col.Data, Col.Valor, "
    "Col.DataCredito, Col.Competencia, Col.Complemento, Col.Observacao, Col.Usuario, Col.IdOperacao, "
    "Col.IdDespesaTipo, Col.IdRecibo FROM TCOLLANCAMENTO Col ";

}  // namespace

// The header only forward-declares the posting's class. The delete stands here, where
// UTransacaoFinanceira.h is included, because deleting an incomplete type would not run its
// destructor.
void ULancamentoColaborador::TLiberaTransacao::operator()(TTransacaoFinanceira* transacao) const {
    delete transacao;
}

TLancamentoColaborador::~TLancamentoColaborador() = default;

void TLancamentoColaborador::Initialize() {
    inherited::Initialize();
    Origem = ULancamentoColaborador::ocCOL;
    IDFILIAL = CodigoEmpresaAtual();
}

void TLancamentoColaborador::Load(int idLancamento) {
    // Asking again for the id already held does not read the row anew, so unsaved changes in the
    // fields stay.
    if (idLancamento == 0 || idLancamento == IDLANCAMENTO) {
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText(std::string(ConsultaLancamento) +
                        "WHERE Col.Empresa = :Empresa AND Col.IDLANCAMENTO = :IdLancamento");
    query.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query.ParamByName("IdLancamento").SetAsInteger(idLancamento);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw Exception("Lançamento não encontrado !!!");
    }
    // The rows are moved out of the query, so it can be released before LoadFromDataSet goes on to
    // read the posting.
    TMemDataSet linha;
    linha.Swap(query.DataSet());
    ReleaseQuery();
    linha.First();
    LoadFromDataSet(linha);
    // From here on Save updates this row instead of inserting a new one, and the share lists are
    // read from the database on first use.
    State = rsEditing;
}

void TLancamentoColaborador::CarregaPorLancamento(int idCtaLancamento) {
    TSQLQuery& query = Query();
    query.SQL().SetText(std::string(ConsultaLancamento) +
                        "Where Col.Empresa = :Empresa AND Col.IdCtaLancamento = :IdCtaLancamento");
    query.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query.ParamByName("IdCtaLancamento").SetAsInteger(idCtaLancamento);
    // No entry for the posting is a normal outcome here, unlike in Load: the fields stay as they
    // were and nothing is raised.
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

void TLancamentoColaborador::LoadFromDataSet(TMemDataSet& dataSet) {
    auto inteiro = [&](const char* nome) { return dataSet.FieldByName(nome).AsInteger(); };
    IDLANCAMENTO = inteiro("IdLancamento");
    IDPAGDOCUMENTO = inteiro("IdPagDocumento");
    // Assigned directly, not through SetIdCtaLancamento: for a non-zero id the setter would call
    // CarregaPorLancamento, which comes back to this method and would never end.
    FIdCtaLancamento = inteiro("IdCtaLancamento");
    IDAGRUPADOR = inteiro("IdAgrupador");
    IDFILIAL = inteiro("IdFilial");
    IDFOLHA = inteiro("IdFolha");
    SetIdFornecedor(inteiro("IdFornecedor"));
    IDEVENTO = inteiro("IdEvento");
    TipoEVENTO = inteiro("TipoEvento");
    TIPO = dataSet.FieldByName("Tipo").AsString();
    DATA = dataSet.FieldByName("Data").AsDateTime();
    const std::string origem = dataSet.FieldByName("Origem").AsString();
    FOrigemOutra.clear();
    // The text becomes its index in CodigosOrigem, ignoring case: "PAG" or "pag" gives 1. The -1
    // set before the loop survives only when no code matches.
    Origem = -1;
    for (size_t i = 0; i < ULancamentoColaborador::CodigosOrigem.size(); ++i) {
        if (SysUtils::SameText(origem, ULancamentoColaborador::CodigosOrigem[i])) {
            Origem = int(i);
        }
    }
    if (Origem < 0) {
        // An origin of another program: kept as it stands and written back.
        FOrigemOutra = origem;
    }
    DATACREDITO = dataSet.FieldByName("DataCredito").AsDateTime();
    VALOR = dataSet.FieldByName("Valor").AsFloat();
    COMPETENCIA = ParseMonthYear(dataSet.FieldByName("Competencia").AsString());
    COMPLEMENTO = dataSet.FieldByName("Complemento").AsString();
    SetIdOperacao(inteiro("IdOperacao"));
    IdRecibo = inteiro("IdRecibo");
    FIdDespesaTipo = inteiro("IdDespesaTipo");
    Observacao = dataSet.FieldByName("Observacao").AsString();
    USUARIO = dataSet.FieldByName("Usuario").AsString();
    if (!FTransacao) {
        // Create returns a pointer with another deleter type, so ownership is handed over with
        // release and reset.
        FTransacao.reset(TTransacaoFinanceira::Create().release());
    }
    FTransacao->CarregaPorColaborador(IDLANCAMENTO);
    MarkLoaded();
}

void TLancamentoColaborador::SetIdCtaLancamento(int id) {
    if (id == 0) {
        return;
    }
    // The id is taken before the search, so it stays set when the posting has no entry yet and is
    // written with the next save.
    FIdCtaLancamento = id;
    CarregaPorLancamento(id);
}

void TLancamentoColaborador::SetIdFornecedor(int id) {
    FIdFornecedor = id;
    // Only a supplier already built is replaced, so that GetColaborador does not go on returning
    // the former one. Otherwise nothing is read now and the getter loads it when needed. An id of
    // 0 leaves a new, empty record.
    if (FColaborador) {
        FColaborador = TFornecedor::Create();
        if (id > 0) {
            FColaborador->Load(id);
        }
    }
}

void TLancamentoColaborador::SetIdOperacao(int id) {
    FIdOperacao = id;
    // Same rule as for the supplier: an operation already built is renewed to match the id, one
    // not yet built waits for GetOperacao.
    if (FOperacao) {
        FOperacao = TOperacaoFinanceira::Create();
        if (id > 0) {
            FOperacao->Load(id);
        }
    }
}

void TLancamentoColaborador::SetIdDespesaTipo(int id) { FIdDespesaTipo = id; }

TFornecedor& TLancamentoColaborador::GetColaborador() {
    if (!FColaborador) {
        FColaborador = TFornecedor::Create();
        if (FIdFornecedor > 0) {
            FColaborador->Load(FIdFornecedor);
        }
    }
    return *FColaborador;
}

TOperacaoFinanceira& TLancamentoColaborador::GetOperacao() {
    if (!FOperacao) {
        FOperacao = TOperacaoFinanceira::Create();
        if (FIdOperacao > 0) {
            FOperacao->Load(FIdOperacao);
        }
    }
    return *FOperacao;
}

TTransacaoFinanceira& TLancamentoColaborador::GetTransacao() {
    if (!FTransacao) {
        std::unique_ptr<TTransacaoFinanceira> transacao;
        if (FIdCtaLancamento != 0) {
            transacao = TTransacaoFinanceira::Localiza(FIdCtaLancamento);
        }
        // Covers both an entry without a posting id and an id for which Localiza finds nothing, so
        // callers always get an object.
        if (!transacao) {
            transacao = TTransacaoFinanceira::Create();
        }
        FTransacao.reset(transacao.release());
    }
    return *FTransacao;
}

namespace {

// A split of the entry's value, made on first use; a stored entry's shares
// are read with it.
TLancamentosCentroCusto& rateioDoLancamento(std::unique_ptr<TLancamentosCentroCusto>& rateio, uint8_t tipo,
                                            double valor, bool gravado, int idLancamento) {
    // The base value is taken only when the list is made, so VALOR should be set before the first
    // call. An entry being inserted starts with an empty list; one in editing state reads its
    // shares by its id.
    if (!rateio) {
        rateio = TLancamentosCentroCusto::Create(tipo);
        rateio->ValorBase = valor;
        if (gravado) {
            rateio->Carrega(VinculoCentroCusto(VinculoLancamentoColaborador, idLancamento));
        }
    }
    return *rateio;
}

}  // namespace

TLancamentosCentroCusto& TLancamentoColaborador::GetRateioPatrimonio() {
    return rateioDoLancamento(FRateioPatrimonio, LancamentoPatrimonio, VALOR, State == rsEditing, IDLANCAMENTO);
}

TLancamentosCentroCusto& TLancamentoColaborador::GetRateioCentroCusto() {
    return rateioDoLancamento(FRateioCentroCusto, LancamentoCentroCusto, VALOR, State == rsEditing, IDLANCAMENTO);
}

// The account belongs to the posting, not to the entry, so this call may create or load the
// posting.
int TLancamentoColaborador::GetIdConta() { return GetTransacao().IdConta(); }

// --- saving ---

bool TLancamentoColaborador::Save() {
    // Shares are replaced as a whole: the old rows go first, since saving a list only inserts and
    // would otherwise double them.
    excluiLancamentosCentroCusto();
    gravaLancamento();
    // The states are the same two in which gravaLancamento writes, so the posting and the payable
    // are not written when the row was not.
    const bool col = Origem == ULancamentoColaborador::ocCOL && (State == rsInserting || State == rsEditing);
    if (col) {
        gravaTransacao();
        gravaContaPagar();
    }
    gravaRateio(FRateioPatrimonio.get());
    gravaRateio(FRateioCentroCusto.get());
    return true;
}

void TLancamentoColaborador::excluiLancamentosCentroCusto() {
    if (IDLANCAMENTO == 0) {
        return;  // a new entry has no shares yet
    }
    ExcluiLancamentosCentroCusto(LancamentoPatrimonio, VinculoCentroCusto(VinculoLancamentoColaborador, IDLANCAMENTO));
    ExcluiLancamentosCentroCusto(LancamentoCentroCusto, VinculoCentroCusto(VinculoLancamentoColaborador, IDLANCAMENTO));
}

void TLancamentoColaborador::gravaLancamento() {
    if (State != rsInserting && State != rsEditing) {
        return;
    }
    TQueryBuilder& b = Builder();
    // The columns common to insert and update. It must run after Start and after the key values or
    // conditions are given, because it ends by executing the statement.
    auto escreve = [this, &b] {
        b.AddField("IDFORNECEDOR", FIdFornecedor);
        b.AddField("IDAGRUPADOR", IDAGRUPADOR);
        b.AddField("IDFILIAL", IDFILIAL);
        b.AddField("IDFOLHA", IDFOLHA);
        b.AddField("IDEVENTO", IDEVENTO);
        b.AddField("TipoEVENTO", TipoEVENTO);
        b.AddField("IDCTALANCAMENTO", FIdCtaLancamento);
        b.AddField("IDPAGDOCUMENTO", IDPAGDOCUMENTO);
        b.AddField("TIPO", TIPO);
        b.AddField("DATA", DATA);
        // An index within the table is written as its code, 0 as "COL"; anything else, such as the
        // -1 left by loading, writes back the text kept in FOrigemOutra.
        b.AddField("ORIGEM", Origem >= 0 && Origem < int(ULancamentoColaborador::CodigosOrigem.size())
                                 ? std::string(ULancamentoColaborador::CodigosOrigem[size_t(Origem)])
                                 : FOrigemOutra);
        b.AddField("DATACREDITO", DATACREDITO);
        b.AddField("VALOR", VALOR);
        b.AddField("COMPETENCIA", MonthYearToStr(COMPETENCIA));
        b.AddField("COMPLEMENTO", SysUtils::Copy(COMPLEMENTO, 1, 60));
        // The fallback passes the uncut text: with a COMPLEMENTO of 80 characters and no
        // Observacao, the column above gets 60 and this one is given all 80.
        b.AddField("Observacao", Observacao.empty() ? COMPLEMENTO : Observacao);
        b.AddField("IDCONTA", GetIdConta());
        b.AddField("IDOPERACAO", FIdOperacao);
        b.AddField("IdRecibo", IdRecibo);
        b.AddField("IdDespesaTipo", FIdDespesaTipo);
        b.Execute();
    };
    if (State == rsEditing) {
        b.Start(qkUpdate, "TCOLLANCAMENTO");
        b.AddWhere("EMPRESA", CodigoEmpresaAtual());
        b.AddWhere("IDLANCAMENTO", IDLANCAMENTO);
        escreve();
        return;
    }
    // The id is drawn inside the lambda, together with the whole statement, so each run takes a
    // new id and starts the insert afresh. USUARIO is set only here; an update leaves the stored
    // user alone.
    auto insere = [&] {
        IDLANCAMENTO = NextId("TCOLLANCAMENTO", "IDLANCAMENTO", CodigoEmpresaAtual());
        b.Start(qkInsert, "TCOLLANCAMENTO");
        b.AddField("EMPRESA", CodigoEmpresaAtual());
        b.AddField("IDLANCAMENTO", IDLANCAMENTO);
        b.AddField("USUARIO", UsuarioAtual ? UsuarioAtual->Nome : std::string());
        escreve();
    };
    DovKeys::ComNovaChave(insere);
}

void TLancamentoColaborador::gravaTransacao() {
    TTransacaoFinanceira& transacao = GetTransacao();
    // Without an account there is nothing to post, so a posting left from an earlier save is
    // removed.
    if (!(transacao.IdConta() > 0)) {
        transacao.Exclui();
        return;
    }
    transacao.IdColLancamento = IDLANCAMENTO;
    transacao.Origem = "COL";
    // The posting follows the entry's state: inserted with a new entry, updated with an edited
    // one.
    transacao.State = State;
    transacao.Save();
}

void TLancamentoColaborador::gravaContaPagar() {
    auto conta = TContaPagar::Create(UContaPagar::TOrigemContaPagar::Colaborador);
    // Looked up by the entry's id before the fields are set, so that loading cannot overwrite the
    // values given below.
    conta->CarregaPorLancamentoColaborador(IDLANCAMENTO);
    // A payable exists only for a debit operation with an account. When an edit changes either,
    // the one saved before is deleted.
    if (GetOperacao().DebitoCredito != "D" || !(GetIdConta() > 0)) {
        excluiContaPagar();
        return;
    }
    conta->IdFornecedor = FIdFornecedor;
    conta->IdColaborador = FIdFornecedor;
    conta->IdColLancamento = IDLANCAMENTO;
    conta->IdTipo = Parametro(TParametroEnum::ReqCompraTipoDocumento).AsInteger();
    conta->SetIdTipoDespesa(FIdDespesaTipo);
    conta->Complemento = COMPLEMENTO;
    conta->Documento = StrZero(IDLANCAMENTO, 6);
    conta->Emissao = DATA;
    conta->dtMovimento = DATA;
    conta->Valor = Currency(VALOR);
    // The amount paid equals the amount due, in one instalment, so the payable is recorded as
    // already settled.
    conta->Pago = Currency(VALOR);
    conta->QtdeParcela = 1;
    conta->Origem = UContaPagar::TOrigemContaPagar::Colaborador;
    conta->Save();
}

void TLancamentoColaborador::excluiContaPagar() {
    if (Origem != ULancamentoColaborador::ocCOL) {
        return;
    }
    TQueryBuilder& b = Builder();
    // Instalments go before their documents, so none is left without its document. Both tables are
    // matched by the entry's id within the current company.
    for (const char* tabela : {"TPagParcela", "TPagDocumento"}) {
        b.Start(qkDelete, tabela);
        b.AddWhere("Empresa", CodigoEmpresaAtual());
        b.AddWhere("IdColLancamento", IDLANCAMENTO);
        b.Execute();
    }
}

void TLancamentoColaborador::gravaRateio(TLancamentosCentroCusto* rateio) {
    if (rateio == nullptr || rateio->GetQuantidade() == 0) {
        return;
    }
    // The link is set at save time because a new entry has no id until gravaLancamento has run.
    // The name, text and date are refreshed too, so the shares carry the entry's present values.
    rateio->Vinculo = VinculoCentroCusto(VinculoLancamentoColaborador, IDLANCAMENTO);
    rateio->ClienteFornecedor = GetColaborador().NomeComFantasia();
    rateio->Observacao = COMPLEMENTO;
    rateio->Data = DATA;
    rateio->Save();
}
