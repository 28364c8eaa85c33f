/*
 * Loads CEST rows from TEstCEST into a record, formats the code for display, and asks the database
 * whether a CEST may go with an NCM. Loading by code runs on the record's own query and fills the
 * fields through the schema; the compatibility test builds a separate query and touches no record.
 * A record can also be filled without the database, from a search result or from another record.
 */
#include "domain/masterdata/UCEST.h"

#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

// A text from outside compared with a column: bound, and typed wide enough
// that a longer text simply matches nothing.
const char* const TextoLivre = "CAST(? AS VARCHAR(8191))";

}  // namespace

std::string FormataCEST(std::string_view cest) {
    if (SysUtils::Trim(cest).empty()) {
        return {};
    }
    return SysUtils::Copy(cest, 1, 2) + "." + SysUtils::Copy(cest, 3, 3) + "." + SysUtils::Copy(cest, 6, 2);
}

const TRecordSchema<TCEST>& TCEST::Schema() {
    static const TRecordSchema<TCEST> schema{
        "TEstCEST",
        {Col("CEST", &TCEST::CEST, Key), Col("NCM", &TCEST::NCM, Key), Col("Descricao", &TCEST::Descricao),
         Col("AliqMVA", &TCEST::AliqMVA), Col("AliqMVA1", &TCEST::AliqMVA1), Col("Tabela", &TCEST::Tabela)},
        {.Form = TWriteForm::UpdateOrInsert, .Validation = TValidation::Ignore, .AnyState = true}};
    return schema;
}

TActiveRecord& TCEST::Refresh() {
    CarregaPorCEST(CEST);
    return inherited::Refresh();
}

std::string TCEST::ToString() const { return FormataCEST(CEST); }

void TCEST::Limpa() {
    CEST.clear();
    NCM.clear();
    Descricao.clear();
    AliqMVA = 0;
}

void TCEST::SetCodigo(std::string_view codigo) {
    Limpa();
    CEST = std::string(codigo);
    MarkChanged();
}

void TCEST::CarregaPorCEST(std::string_view codigo) {
    // The description tells a loaded row from a code that was only stored: SetCodigo empties
    // Descricao, so loading the same code afterwards still reads the table.
    if (codigo.empty() || (codigo == CEST && !Descricao.empty())) {
        return;
    }
    TSQLQuery& query = Query();
    query.Close();
    query.SQL().SetText("SELECT * FROM TEstCest WHERE CEST = CAST(:CEST AS VARCHAR(8191))");
    query.ParamByName("CEST").SetAsString(std::string(codigo));
    if (OpenDataSet(query)) {
        LoadFromDataSet(query.DataSet());
    }
    ReleaseQuery();
}

void TCEST::AtribuiPesquisa(const TPesquisaCEST& pesquisa) {
    CEST = pesquisa.CEST;
    NCM = pesquisa.NCM;
    Descricao = pesquisa.Descricao;
    AliqMVA = pesquisa.AliqMVA;
    AliqMVA1 = pesquisa.AliqMVA1;
}

void TCEST::Copia(const TCEST& outro) {
    CEST = outro.CEST;
    Descricao = outro.Descricao;
    NCM = outro.NCM;
    AliqMVA = outro.AliqMVA;
    AliqMVA1 = outro.AliqMVA1;
    Status = outro.Status;
    Mensagem = outro.Mensagem;
    Origem = outro.Origem;
}

std::string TCEST::Segmento() const { return SysUtils::Copy(CEST, 1, 2); }

std::unique_ptr<TCEST> TCEST::CriaPorCEST(std::string_view codigo) {
    auto cest = TCEST::Create();
    cest->CarregaPorCEST(codigo);
    return cest;
}

bool TCEST::CompativelComNCM(std::string_view cest, std::string_view ncm) {
    if (cest.empty() || ncm.empty()) {
        return true;
    }
    std::string sql = std::string("SELECT 1 FROM TEstCEST WHERE CEST = ") + TextoLivre + " AND (NCM IN (";
    // The CEST goes first because its placeholder comes first in the text; the values are bound by
    // position, so both must grow in the same order.
    std::vector<Variant> valores{Variant(cest)};
    for (int tamanho : UCEST::TamanhosPrefixoNCM) {
        // Size 1 means that only the CEST is in the list, so the first prefix gets no comma before
        // it.
        sql += valores.size() == 1 ? "" : ", ";
        sql += TextoLivre;
        // For "22021000" the prefixes are 22, 2202, 22021, 220210, 2202100 and 22021000. An NCM
        // shorter than a length yields its whole text again, and the repeated value changes
        // nothing in the IN list.
        valores.emplace_back(SysUtils::Copy(ncm, 1, tamanho));
    }
    sql += ") OR COALESCE(NCM, '') = '')";
    IQueryPtr query = NewQuery();
    query->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        query->Params()[int(i)].SetValue(valores[i]);
    }
    query->Open();
    return !query->IsEmpty();
}
