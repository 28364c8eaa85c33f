/*
 * Loads, saves and deletes ICMS groups together with their per-state rates, and computes the own
 * ICMS and extra ST amounts of purchase items. A group loads its own row first and then has its
 * rate list query one item per state; saving goes in the same direction, group row first, rates
 * after, and ends with an event on the bus. The group owns the rate list, which gets its key and
 * user name from the group just before it is written. The remaining functions work on ICMS codes
 * alone and touch neither the group nor its tables, apart from a parameter read for the tax
 * burden.
 */
#include "domain/masterdata/UICMS.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovMath.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/NFeImposto.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <optional>
#include <span>

namespace {

// Falls back to an empty name when no user is set, so a save outside a user session still writes
// its rows.
std::string nomeUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

// Turns a base times a percentage into an amount for the methods below, which pass 100 as divisor:
// 200 x 18 = 3600 gives 36.
double divide(double dividend, double divisor) { return double(SafeDivide(dividend, divisor, Currency(0), -1)); }

// The states with the group's stored rates; a state without a row comes
// with NULLs, which load as 0 and "".
const char* const SqlAliquotasPorEstado =
    "SELECT e.UF, e.Nome AS NomeEstado, g.AliqCompra, g.AliqCompraRed, g.AliqVenda, g.AliqReducao, "
    "g.Aliq_FCP_Dest, g.IcmsST_MVA, g.IcmsST_Reducao, g.IcmsST_Aliquota, g.CBenef "
    "FROM TGerEstados e LEFT JOIN TEstTributacaoEstados g ON g.Estado = e.Uf AND g.IdTributacao = :IdTributacao";

// The CFOPs an ICMS code is bound to; none for a code that goes with any.
using TCFOPs = std::optional<std::span<const std::string_view>>;

constexpr std::string_view CFOPsVenda[] = {"5101", "5102", "5103", "5104", "5115"};
// Differs from CFOPsVendaST by "5401" alone: that CFOP passes with CSOSN 500 but is refused with
// CST 60.
constexpr std::string_view CFOPsVendaSTSimples[] = {"5401", "5405", "5656", "5667", "6404"};
constexpr std::string_view CFOPsVendaST[] = {"5405", "5656", "5667", "6404"};

// No value means the code is unrestricted, which is not the same as an empty list: aceitaCFOP
// would refuse every CFOP for an empty span. The spans point at the constexpr arrays above, which
// live as long as the program, so returning them leaves nothing dangling.
TCFOPs cfopsDoCSOSN(TCSOSNIcms csosn) {
    switch (csosn) {
        case csosn102:
        case csosn103:
        case csosn300:
        case csosn400:
        case csosn900:
            return CFOPsVenda;
        case csosn500:
            return CFOPsVendaSTSimples;
        default:
            return std::nullopt;
    }
}

TCFOPs cfopsDoCST(TCSTIcms cst) {
    switch (cst) {
        case cst00:
        case cst20:
        case cst40:
        case cst41:
        case cst90:
            return CFOPsVenda;
        case cst60:
            return CFOPsVendaST;
        default:
            return std::nullopt;
    }
}

// An empty CFOP passes for an unrestricted code and is refused for a restricted one, as no list
// holds an empty entry.
bool aceitaCFOP(const TCFOPs& permitidos, std::string_view cfop) {
    if (!permitidos) {
        return true;
    }
    for (std::string_view permitido : *permitidos) {
        if (SysUtils::SameText(permitido, cfop)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// ICMS kinds

namespace UICMS {

// The range check has to come before the indexing: a uint8_t can hold up to 255, while the table
// ends at 14.
std::string_view CSTDoTipo(uint8_t tipo) { return tipo < QuantidadeTiposICMS ? TiposICMS[tipo].CST : ""; }

std::string_view NomeDoTipo(uint8_t tipo) { return tipo < QuantidadeTiposICMS ? TiposICMS[tipo].Nome : ""; }

bool TipoSubstituicao(uint8_t tipo) { return tipo == 2 || tipo == 3; }

}  // namespace UICMS

// ---------------------------------------------------------------------------
// TAliquotasICMS

const TRecordSchema<TAliquotasICMS>& TAliquotasICMS::Schema() {
    using A = TAliquotasICMS;
    // UF is mapped twice because the query returns the state as UF while the table stores it as
    // Estado. The left join also yields items for states that have no stored row, so a plain
    // UPDATE would miss them; matching on both key columns inserts the row in that case. AnyState
    // lets such an item be written whatever state loading left it in.
    static const TRecordSchema<A> schema{
        "TEstTributacaoEstados",
        {Col("IdTributacao", &A::IdTributacao, Key | WriteOnly),
         // The state comes from the state list the rates are read with.
         Col("UF", &A::UF, ReadOnly | Optional), Col("Estado", &A::UF, Key | WriteOnly),
         Col("NomeEstado", &A::NomeEstado, ReadOnly | Optional), Col("AliqCompra", &A::AliqCompra),
         Col("AliqCompraRed", &A::AliqCompraRed), Col("AliqVenda", &A::AliqVenda),
         Col("AliqReducao", &A::AliqReducao), Col("Aliq_FCP_Dest", &A::Aliq_FCP_Dest),
         Col("IcmsST_MVA", &A::IcmsST_MVA), Col("IcmsST_Reducao", &A::IcmsST_Reducao),
         Col("IcmsST_Aliquota", &A::IcmsST_Aliquota), Col("CBenef", &A::CBenef),
         Col("Usuario", &A::Usuario, WriteOnly)},
        {.Form = TWriteForm::UpdateOrInsert,
         .Matching = "IdTributacao, Estado",
         .Validation = TValidation::Ignore,
         .AnyState = true}};
    return schema;
}

void TAliquotasICMS::Copia(const TAliquotasICMS& other) { Assign(other); }

// ---------------------------------------------------------------------------
// TAliquotasPorEstado

void TAliquotasPorEstado::Initialize() {
    TActiveCollection::Initialize();
    // Grava and DoEstado read the items as TAliquotasICMS, so this class and theirs must stay the
    // same.
    ItemClass = TAliquotasICMS::ClassInfo();
}

// The id serves the query only; the list's own IdTributacao is left alone and must be set before
// Grava, as TGrupoICMS::Grava does. Clearing first means that an empty result leaves an empty
// list, not the rates of the group loaded before.
void TAliquotasPorEstado::Carrega(int32_t idTributacao) {
    Clear();
    TSQLQuery& query = Query();
    query.Close();
    query.SQL().SetText(SqlAliquotasPorEstado);
    query.ParamByName("IdTributacao").SetAsInteger(idTributacao);
    if (!OpenDataSet(query)) {
        return;
    }
    TMemDataSet& rows = query.DataSet();
    rows.First();
    LoadFromDataSet(rows);
    query.Close();
}

void TAliquotasPorEstado::Grava() {
    for (int i = 0; i < Count(); ++i) {
        TAliquotasICMS& aliquota = *TActiveCollection::Item<TAliquotasICMS>(i);
        // The query does not return the key or the user, so each item gets them here. Without the
        // key the row could not be matched to its group.
        aliquota.IdTributacao = IdTributacao;
        aliquota.Usuario = Usuario;
        aliquota.Save();
    }
}

// The comparison is exact, so "sp" does not find "SP". The item stays in the list; don't keep the
// pointer across a Carrega or a Limpa of the group, which clear it.
TAliquotasICMS* TAliquotasPorEstado::DoEstado(std::string_view uf) const {
    for (int i = 0; i < Count(); ++i) {
        auto* aliquota = TActiveCollection::Item<TAliquotasICMS>(i);
        if (aliquota->UF == uf) {
            return aliquota;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// TGrupoICMS

TGrupoICMS::~TGrupoICMS() = default;

const TRecordSchema<TGrupoICMS>& TGrupoICMS::Schema() {
    using G = TGrupoICMS;
    // Usuario has no field in the group: the function supplies the acting user's name when the row
    // is written.
    static const TRecordSchema<G> schema{
        "TEstTributacao",
        {Col("IdTributacao", &G::IdTributacao, Key), Col("Descricao", &G::Descricao), Col("Tipo", &G::Tipo),
         ColFn<G>("Usuario", [](G&) { return nomeUsuarioAtual(); }), Col("LimiteMaximo", &G::LimiteMaximo),
         Col("AproveitarCredito", &G::AproveitarCredito), Col("GrupoConv52", &G::GrupoConv52),
         Col("Obs", &G::Obs)},
        {.Validation = TValidation::Ignore}};
    return schema;
}

void TGrupoICMS::Initialize() {
    TActiveRecord::Initialize();
    Tipo = 0;
    // Load, Save, Limpa and Aliquotas use the list without a null check, so it must exist before
    // any of them runs.
    FAliquotas = TAliquotasPorEstado::Create();
}

void TGrupoICMS::Load(int id) {
    if (id == IdTributacao) {
        return;
    }
    Limpa();
    if (id != 0) {
        Carrega(id);
    }
}

void TGrupoICMS::Carrega(int32_t id) {
    // Carrega (0) rereads the group held, which Load can't do because it returns early for the
    // same id.
    if (id == 0) {
        id = IdTributacao;
    }
    TSQLQuery& query = Query();
    query.Close();
    query.SQL().SetText("SELECT * FROM TEstTributacao WHERE IdTributacao=:IdTributacao");
    query.ParamByName("IdTributacao").SetAsInteger(id);
    if (!OpenDataSet(query)) {
        // Released before the throw as well, so neither way out of the method keeps the query.
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Tributação id %d não encontrada !!!", {id}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

void TGrupoICMS::LoadFromDataSet(TMemDataSet& dataSet) {
    inherited::LoadFromDataSet(dataSet);
    // Must follow the inherited load, which fills IdTributacao from the row; the other way round,
    // the rates of the previously held id would be read.
    FAliquotas->Carrega(IdTributacao);
}

// An exception from Grava or Exclui leaves before the event is built, so subscribers hear only of
// saves that went through. The event carries a plain pointer to this group, valid only while the
// group lives. The result is true whenever the method returns.
bool TGrupoICMS::Save() {
    switch (State) {
        case rsInserting:
        case rsEditing:
            Grava();
            break;
        case rsDeleting:
            Exclui();
            break;
        case rsViewing:
            break;
    }
    auto evento = std::make_unique<TEventoGrupoIcmsAtualizado>();
    evento->Grupo = this;
    EventBus().Publish(std::move(evento));
    return true;
}

void TGrupoICMS::Grava() {
    if (State == rsEditing) {
        DovTableRecord::Write(Builder(), Schema(), qkUpdate, this);
    } else {
        // Choosing the key inside the lambda ties it to the insert: each run of the lambda takes a
        // fresh IdTributacao, never one left from an earlier attempt.
        DovKeys::ComNovaChave([this] {
            IdTributacao = NextId("TEstTributacao", "IdTributacao", 0);
            DovTableRecord::Write(Builder(), Schema(), qkInsert, this);
        });
    }
    // For a new group the key is known only after the insert above, so the list is stamped here
    // and not earlier. An empty list, as after Limpa, writes no rate rows.
    FAliquotas->IdTributacao = IdTributacao;
    FAliquotas->Usuario = nomeUsuarioAtual();
    FAliquotas->Grava();
}

void TGrupoICMS::Exclui() {
    try {
        Builder().DeleteFmt("TEstTributacao", "IdTributacao = %d", {IdTributacao});
    } catch (const EDatabaseError&) {
        // The exception passes through Save, so a refused delete publishes nothing.
        throw DovException("Não é possível excluir, existem produtos relacionado à esta tributação !!!");
    }
}

void TGrupoICMS::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    auto* outro = dynamic_cast<TGrupoICMS*>(&dest);
    // A destination of another class has no rate list and receives just what the inherited method
    // copies.
    if (outro == nullptr) {
        return;
    }
    outro->FAliquotas->IdTributacao = FAliquotas->IdTributacao;
    outro->FAliquotas->Usuario = FAliquotas->Usuario;
}

void TGrupoICMS::Limpa() {
    Descricao.clear();
    Obs.clear();
    Tipo = 0;
    FAliquotas->Clear();
}

std::string TGrupoICMS::GetTipoStr() const { return std::string(UICMS::CSTDoTipo(Tipo)); }

// ---------------------------------------------------------------------------
// TTributacaoICMS

void TTributacaoICMS::Assign(const TTributacao& other) {
    // Given another kind of TTributacao, such as TTributacaoIPI, only this inherited part is
    // copied and the ICMS fields keep their values. The fields are listed by hand, so a new one is
    // not copied until it is added here. The code and its description are copied as they are,
    // without the lookup of SetCST.
    TTributacao::Assign(other);
    auto* o = dynamic_cast<const TTributacaoICMS*>(&other);
    if (o == nullptr) {
        return;
    }
    CSTCSOSN = o->CSTCSOSN;
    DescricaoCST = o->DescricaoCST;
    MargemST = o->MargemST;
    BaseST = o->BaseST;
    AliquotaST = o->AliquotaST;
    ValorST = o->ValorST;
    ValorSTRecolhido = o->ValorSTRecolhido;
    Reducao = o->Reducao;
    AliquotaProprio = o->AliquotaProprio;
    ValorProduto = o->ValorProduto;
    Frete = o->Frete;
    Seguro = o->Seguro;
    OutrasDespesas = o->OutrasDespesas;
    ReducaoProprio = o->ReducaoProprio;
    STExtraManual = o->STExtraManual;
    ReducaoSTExtra = o->ReducaoSTExtra;
    ValorMVAExtra = o->ValorMVAExtra;
    ValorReducaoSTExtra = o->ValorReducaoSTExtra;
    BaseBrutaSTExtra = o->BaseBrutaSTExtra;
    MVAExtra = o->MVAExtra;
    BaseSTExtra = o->BaseSTExtra;
    AliquotaSTExtra = o->AliquotaSTExtra;
    ValorSTExtra = o->ValorSTExtra;
    ValorSTDevido = o->ValorSTDevido;
}

double TTributacaoICMS::BaseBruta() const {
    if (BaseDoRemetente) {
        return ValorProduto;
    }
    return ValorProduto + Frete + Seguro + OutrasDespesas;
}

double TTributacaoICMS::ValorReducao() const {
    if (BaseDoRemetente) {
        return 0;
    }
    return divide(BaseBruta() * ReducaoProprio, 100);
}

// With ValorProduto 100, Frete 10, no other charges and ReducaoProprio 20, BaseBruta is 110,
// ValorReducao 22 and the base 88; AliquotaProprio 18 then gives a ValorICMS of 15.84. When
// BaseDoRemetente is set, the base is 100 and the ICMS 18.
double TTributacaoICMS::BaseCalculo() const { return BaseBruta() - ValorReducao(); }

double TTributacaoICMS::ValorICMS() const { return divide(BaseCalculo() * AliquotaProprio, 100); }

double TTributacaoICMS::ValorICMSST() const {
    // Rounding comes before the sign tests, so a difference of -0.004 counts as nothing to
    // collect, not as a negative amount. With 50 due and 80 collected the result is -30, or 0 when
    // the parameter is on.
    double aRecolher = RoundDecimals(ValorSTDevido - ValorSTRecolhido, 2);
    if (aRecolher == 0) {
        return 0;  // no -0.00
    }
    if (aRecolher > 0) {
        return aRecolher;
    }
    return Parametro(TParametroEnum::ICMSST_IgnoraNEGATIVO).AsBoolean() ? 0.0 : aRecolher;
}

void TTributacaoICMS::SetCST(std::string_view code) {
    // Compares with the code read from the table, not the text last passed in; a spelling that
    // differs from the stored one runs the query again.
    if (code == CSTCSOSN) {
        return;
    }
    // Emptied before the lookup, so a failed one can't leave the old code standing beside the new
    // request.
    CSTCSOSN.clear();
    DescricaoCST.clear();
    if (code.empty()) {
        return;
    }
    // The code's last two digits are the row's key: "060" and "60" are 60,
    // "102" is 2; a code without digits is 0.
    std::string tres = StrZero(Variant(code), 3);
    int id = SysUtils::StrToIntDef(tres.substr(1, 2), 0);
    IQueryPtr query = NewQuery();
    query->SQL().SetText("SELECT Descricao, CST_CSOSN FROM TGerCST WHERE IdCST = :IdCST");
    query->ParamByName("IdCST").SetAsInteger(id);
    query->Open();
    if (query->IsEmpty()) {
        throw DovException(SysUtils::Format("CST %s não cadastrada !!!", {Variant(code)}));
    }
    CSTCSOSN = query->FieldByName("CST_CSOSN").AsString();
    DescricaoCST = query->FieldByName("Descricao").AsString();
}

// ---------------------------------------------------------------------------
// TTributacaoIPI

void TTributacaoIPI::Assign(const TTributacao& other) {
    TTributacao::Assign(other);
    // A source that is not an IPI object leaves EmValor as it was.
    if (auto* o = dynamic_cast<const TTributacaoIPI*>(&other)) {
        EmValor = o->EmValor;
    }
}

// ---------------------------------------------------------------------------
// Records and functions

TIcmsRec IcmsRec(uint8_t tipoICMS, std::string_view situacaoTributaria) {
    return TIcmsRec{tipoICMS, std::string(situacaoTributaria)};
}

void LimpaIcmsInterestadual(TIcmsInterestadual& icms) {
    icms.UFOrigem.clear();
    icms.UFDestino.clear();
    icms.AliqInternaOrigem = 0;
    icms.AliqInternaDestino = 0;
    icms.AliqCompra = 0;
    icms.AliqCompraRed = 0;
    icms.AliqVenda = 0;
    icms.AliqReducao = 0;
    icms.Reservado1 = 0;
    icms.ICMSST_Aliquota = 0;
    icms.Reservado2 = 0;
    icms.ICMSST_Reducao = 0;
}

TIndicadorIE IndicadorIEDestinatario(bool pessoaFisica, std::string_view ie) {
    return pessoaFisica || ie.empty() ? inNaoContribuinte : inContribuinte;
}

double CargaTributariaDoTipo(uint8_t tipo) {
    TParametroEnum parametro = TParametroEnum::TriImpostosPrecoVendaTributado;
    // Kind 1 is tested first and the substitution kinds next; any other number, even one outside
    // the table such as 15, takes the taxed burden chosen above.
    if (tipo == 1) {
        parametro = TParametroEnum::TriImpostosPrecoVendaIsento;
    } else if (UICMS::TipoSubstituicao(tipo)) {
        parametro = TParametroEnum::TriImpostosPrecoVendaSubstituicao;
    }
    return Parametro(parametro).AsFloat();
}

// Only the code of the given regime is looked at: the CSOSN under RTSimplesNacional, the CST under
// any other value. For example, cst60 with "5102" fills the message and returns false, as
// CFOPsVendaST lacks that CFOP. Clearing the message first matters because the result is read from
// it, and leftover text would count as a refusal.
bool ValidaCSTParaCFOP(TRegTrib regime, std::string_view cfop, const TICMS& icms, std::string& message) {
    message.clear();
    if (regime == RTSimplesNacional) {
        if (!aceitaCFOP(cfopsDoCSOSN(icms.CSOSN), cfop)) {
            message = "CSOSN " + NFeCodigoStr(icms.CSOSN) + " é inválido para CFOP " + std::string(cfop);
        }
    } else if (!aceitaCFOP(cfopsDoCST(icms.CST), cfop)) {
        message = "CST " + NFeCodigoStr(icms.CST) + " é inválido para CFOP " + std::string(cfop);
    }
    return message.empty();
}

// The fallback cstVazio is in none of the cases of cfopsDoCST, so a text that is not a CST passes
// ValidaCSTParaCFOP with any CFOP. The same holds for csosnVazio and cfopsDoCSOSN.
TCSTIcms StrToCSTICMSDef(std::string_view text) { return NFeValorDef(text, cstVazio); }

TCSOSNIcms StrToCSOSNDef(std::string_view text) { return NFeValorDef(text, csosnVazio); }
