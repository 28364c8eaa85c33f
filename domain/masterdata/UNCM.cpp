/*
 * Reads, writes and copies goods-code records and keeps the copies held by document items in step
 * with saved ones. AliasesNCM drives both the generated query and the reading of its row, so the
 * two agree on the column names. Save publishes an event on the event bus; a TNcmItemNota
 * subscribes in Initialize, unsubscribes in its destructor, and copies the saved record in Handle
 * when the codes match. Initialize has to run before a row is loaded, since it creates the IPI
 * object that the same row fills.
 */
#include "domain/masterdata/UNCM.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <array>
#include <typeinfo>

namespace {

// The columns of TEstNcm and the names the NCM query gives them.
struct TAliasNCM {
    std::string_view Coluna;
    std::string_view Alias;
};

// A schema column that loads needs an entry here: without one the query does not select it, and
// LoadFromDataSet fails to find its field.
constexpr std::array<TAliasNCM, 13> AliasesNCM{{
    {"Codigo", "NCM_Codigo"},
    {"Descricao", "NCM_Descricao"},
    {"Excecao", "NCM_Excecao"},
    {"Vigencia_Inicio", "Vigencia_Inicio"},
    {"Vigencia_Fim", "Vigencia_Fim"},
    {"Municipal", "NCM_AliqMunicipal"},
    {"Estadual", "NCM_AliqEstadual"},
    {"AliqNacional", "NCM_AliqNacional"},
    {"AliqInternacional", "NCM_AliqInternacional"},
    {"IdGrupoICMS", "NCM_IdGrupoICMS"},
    {"CalculaFCPST", "NCM_CalculaFCPST"},
    {"BeneficioFiscal", "NCM_BeneficioFiscal"},
    {"Customizado", "NCM_Customizado"},
}};

// Ignores case, and gives a column without an entry back under its own name.
std::string_view aliasDe(std::string_view coluna) {
    for (const TAliasNCM& alias : AliasesNCM) {
        if (SysUtils::SameText(alias.Coluna, coluna)) {
            return alias.Alias;
        }
    }
    return coluna;
}

// SELECT TEstNCM.Codigo AS NCM_Codigo, ..., TIPI.NCM, TIPI.CST, TIPI.Aliquota
// FROM TEstNCM LEFT JOIN TIPI ON ...; the code and the exception are bound.
const std::string& sqlNCM() {
    static const std::string sql = [] {
        std::string colunas;
        for (const TAliasNCM& alias : AliasesNCM) {
            colunas += "TEstNCM." + std::string(alias.Coluna);
            // The two validity dates keep their column name, so they are selected without AS.
            if (alias.Alias != alias.Coluna) {
                colunas += " AS " + std::string(alias.Alias);
            }
            colunas += ", ";
        }
        // The left join keeps a code that has no TIPI row; its IPI columns then come back null.
        // The CAST gives the parameter a width of its own, so a code longer than the column finds
        // no row instead of failing for its length.
        return "SELECT " + colunas +
               "TIPI.NCM, TIPI.CST, TIPI.Aliquota FROM TEstNCM LEFT JOIN TIPI ON TIPI.NCM = TEstNCM.Codigo "
               "WHERE TEstNCM.Codigo = CAST(:Codigo AS VARCHAR(8191)) AND TEstNCM.Excecao = :Excecao";
    }();
    return sql;
}

// Answers 0 while there is no current user, so a save is possible then too.
int32_t idUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->IdUsuario : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Free functions

std::string FormataNCM(std::string_view ncm) {
    // Expects the code without punctuation: 30049099 gives 3004.90.99 and 300490 gives 3004.90.
    // Characters after the eighth are dropped, and an empty text stays empty.
    size_t tamanho = Utf8::Length(ncm);
    std::string texto = SysUtils::Copy(ncm, 1, 4);
    if (tamanho > 4) {
        texto += "." + SysUtils::Copy(ncm, 5, 2);
    }
    if (tamanho > 6) {
        texto += "." + SysUtils::Copy(ncm, 7, 2);
    }
    return texto;
}

bool NCMDeMedicamento(std::string_view ncm) {
    // Only the first four characters count, so 30049099 and 3004.90.99 give the same answer.
    return TextInList(SysUtils::Copy(ncm, 1, 4), {"3001", "3002", "3003", "3004", "3005", "3006"});
}

bool NCMCadastrado(std::string_view codigo) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText("SELECT 1 FROM TEstNCM WHERE Codigo = CAST(:Codigo AS VARCHAR(8191))");
    query->ParamByName("Codigo").SetAsString(std::string(codigo));
    query->Open();
    return !query->IsEmpty();
}

// ---------------------------------------------------------------------------
// TNCM

void TNCM::Initialize() {
    inherited::Initialize();
    FIPI = TIPI::Create();
}

const TRecordSchema<TNCM>& TNCM::Schema() {
    using N = TNCM;
    // The user column is a function because the schema is built once, while the acting user may
    // change between saves.
    static const TRecordSchema<N> schema{
        "TEstNcm",
        {Col("Codigo", &N::Codigo, Key), Col("Excecao", &N::Excecao, Key), Col("Descricao", &N::Descricao),
         Col("Municipal", &N::AliqMunicipal), Col("Estadual", &N::AliqEstadual),
         Col("AliqNacional", &N::AliqNacional), Col("AliqInternacional", &N::AliqInternacional),
         Col("IdGrupoICMS", &N::IdGrupoICMS), Col("CalculaFCPST", &N::CalculaFCPST),
         Col("Customizado", &N::Customizado, NotCopied), Col("BeneficioFiscal", &N::BeneficioFiscal),
         ColFn<N>("IdUsuario", [](N&) { return idUsuarioAtual(); }),
         Col("Vigencia_Inicio", &N::VigenciaInicio, NotCopied), Col("Vigencia_Fim", &N::VigenciaFim, NotCopied)},
        {.Form = TWriteForm::UpdateOrInsert,
         .Matching = "Codigo, Excecao",
         .Validation = TValidation::Ignore,
         .AnyState = true}};
    return schema;
}

bool TNCM::Save() {
    inherited::Save();
    auto evento = std::make_unique<TNcmAtualizado>();
    // The event only borrows this record, so a subscriber has to copy what it wants to keep, as
    // TNcmItemNota::Handle does.
    evento->NCM = this;
    EventBus().Publish(std::move(evento));
    return true;
}

void TNCM::Load(int id) {
    (void)id;
    throw Exception("Utilize o método TNCM.CarregaPorCodigo !");
}

// The exception number is left out, in line with Equals: two exceptions of one code share the key
// and compare as equal.
TPrimaryKey TNCM::GetPrimaryKey() const { return MakePrimaryKey({"NCM", Codigo}); }

void TNCM::LoadFromDataSet(TMemDataSet& dataSet) {
    for (const TColumnDef& column : Schema().Columns) {
        // Skipped before the lookup, because a column that is only written, such as IdUsuario, is
        // not in the query, and looking it up would raise.
        if (!column.Loads()) {
            continue;
        }
        std::string_view alias = aliasDe(column.Name);
        TField* field = dataSet.FindField(alias);
        if (field == nullptr) {
            dataSet.FieldByName(alias);  // raises the data set's own error
            continue;
        }
        column.Set(this, field->Value());
    }
    // Reads the TIPI columns of the joined row, so the IPI needs no query of its own.
    FIPI->LoadFromDataSet(dataSet);
    MarkLoaded();
}

bool TNCM::CarregaPorCodigo(std::string_view codigo, int32_t excecao) {
    TSQLQuery& query = Query();
    query.Close();
    query.SQL().SetText(sqlNCM());
    query.ParamByName("Codigo").SetAsString(std::string(codigo));
    query.ParamByName("Excecao").SetAsInteger(excecao);
    bool encontrado = OpenDataSet(query);
    if (encontrado) {
        // The row is copied while the query still holds it; the query is released only afterwards.
        LoadFromDataSet(query.DataSet());
    }
    ReleaseQuery();
    return encontrado;
}

TActiveRecord& TNCM::Refresh() {
    CarregaPorCodigo(Codigo, 0);
    return inherited::Refresh();
}

bool TNCM::Equals(const TActiveRecord* other) const {
    if (other == nullptr) {
        return false;
    }
    return dynamic_cast<const TNCM&>(*other).Codigo == Codigo;
}

std::string TNCM::ToString() const { return FormataNCM(Codigo); }

void TNCM::AssignTo(TActiveRecord& dest) const {
    // The schema's copy: every column but those marked NotCopied.
    TTableRecord<TNCM>::AssignTo(dest);
}

void TNCM::SetCodigo(std::string_view codigo) {
    Codigo = std::string(codigo);
    MarkChanged();
}

// Punctuation goes before the cut, so 3004.90.99 gives 30049099; cutting first would lose digits.
std::string TNCM::GetCodigoNCM() const { return SysUtils::Trim(SysUtils::Copy(OnlyNumbers(Codigo), 1, 8)); }

std::unique_ptr<TNCM> TNCM::Localiza(std::string_view codigo, int32_t excecao) {
    auto ncm = TNCM::Create();
    if (!ncm->CarregaPorCodigo(codigo, excecao)) {
        return nullptr;
    }
    return ncm;
}

// ---------------------------------------------------------------------------
// TNcmItemNota

TNcmItemNota::~TNcmItemNota() { EventBus().Unsubscribe(this); }

void TNcmItemNota::Initialize() {
    inherited::Initialize();
    // From here on the bus knows this item by its address, which is why the destructor has to
    // unsubscribe it.
    EventBus().Subscribe(this, {TNcmAtualizado::ClassInfo()});
}

void TNcmItemNota::AssignTo(TActiveRecord& dest) const {
    TNCM::AssignTo(dest);
    // A plain TNCM as destination has no origin and receives just the base copy.
    if (auto* item = dynamic_cast<TNcmItemNota*>(&dest)) {
        item->Origem = Origem;
    }
}

void TNcmItemNota::AtribuiNCM(const TNCM& ncm, uint8_t origem) {
    // The NCM's own copy, also when ncm is another item: its origin is not
    // this item's.
    ncm.TNCM::AssignTo(*this);
    Origem = origem;
}

void TNcmItemNota::CarregaNCM(std::string_view codigo, int32_t excecao, uint8_t origem) {
    auto ncm = TNCM::Create();
    // The result is not needed: without a row the new record keeps its blank fields, and these
    // replace the item's copied columns. The item's Customizado and validity dates stay as they
    // were, since the schema does not copy them.
    ncm->CarregaPorCodigo(codigo, excecao);
    AtribuiNCM(*ncm, origem);
}

void TNcmItemNota::Handle(TEvent& event) {
    auto* atualizado = dynamic_cast<TNcmAtualizado*>(&event);
    // Leaves out events of other types, and the item's own save, which would copy the record onto
    // itself.
    if (atualizado == nullptr || atualizado->NCM == nullptr || atualizado->NCM == this) {
        return;
    }
    // The saved code is reduced to its digits while the item's text is compared as it stands: a
    // save of 3004.90.99 reaches an item that holds 30049099.
    if (atualizado->NCM->GetCodigoNCM() != Codigo) {
        return;
    }
    // The qualified call bypasses the override, so when the saved record is itself an item, its
    // origin does not replace this one's.
    atualizado->NCM->TNCM::AssignTo(*this);
}
