/*
 * Maps a cash register to its table row and adds what belongs to registers alone: lookup within
 * the current company, one check across two fields, and the drawing of ids. Save and AssignNewKey
 * work as a pair around the id: Save puts it back to 0 before a try, and AssignNewKey fills a 0
 * through ProximoId. Load searches under the current company, while ProximoId numbers under the
 * record's own Empresa, so Empresa must be set, as Initialize does, before an id is drawn.
 */
#include "domain/finance/URegistradora.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

const TRecordSchema<TRegistradora>& TRegistradora::Schema() {
    // Built once, on the first call, and shared from then on. Usuario is therefore a function and
    // not a stored value: it looks at UsuarioAtual each time it is called, and gives an empty text
    // while there is no user.
    static const TRecordSchema<TRegistradora> schema{
        "TRegRegistradora",
        // The company is the current one's: neither read back nor copied.
        {Col("Empresa", &TRegistradora::Empresa, Key | WriteOnly | NotCopied), Col("IdRegistradora", &TRegistradora::IdRegistradora, Key),
         Col("Descricao", &TRegistradora::Descricao), Col("IdUsuarioPadrao", &TRegistradora::IdUsuarioPadrao),
         Col("UsuarioExclusivo", &TRegistradora::UsuarioExclusivo),
         // Stored as 1 / 0.
         Col("Situacao", &TRegistradora::Situacao, [](bool ativa) { return ativa ? 1 : 0; },
             [](int situacao) { return situacao == 1; }),
         Col("PDV", &TRegistradora::PDV), Col("AlmoxPadrao", &TRegistradora::AlmoxPadrao),
         Col("IdListaProdutos", &TRegistradora::IdListaProdutos),
         ColFn<TRegistradora>("Usuario",
                              [](TRegistradora&) { return UsuarioAtual ? UsuarioAtual->Nome : std::string(); }),
         Col("INTEGRADO_CTA_RECEBER", &TRegistradora::IntegradoCtaReceber),
         Col("INTEGRADO_CTA_PAGAR", &TRegistradora::IntegradoCtaPagar),
         Col("INTEGRADO_CTA_FINANCEIRA", &TRegistradora::IntegradoCtaFinanceira)},
        {.Validation = TValidation::Ignore}};
    return schema;
}

void TRegistradora::Initialize() {
    Situacao = true;
    PDV = false;
    Descricao = "REGISTRADORA";
    Empresa = CodigoEmpresaAtual();
}

void TRegistradora::Limpa() {
    IdRegistradora = 0;
    Descricao.clear();
    IdUsuarioPadrao = 0;
    PDV = false;
}

void TRegistradora::Load(int id) {
    // Runs before the test for 0, so Load(0) and a failed search both leave the record cleared and
    // not holding the former register's id.
    Limpa();
    if (id == 0) {
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TRegRegistradora WHERE Empresa = :Empresa AND IdRegistradora = :IdRegistradora");
    query.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query.ParamByName("IdRegistradora").SetAsInteger(id);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Registradora %d não encontrada !!! ", {id}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

bool TRegistradora::Validate() {
    ErrorList().Clear();
    // An exclusive register opens its period in the name of IdUsuarioPadrao
    // (TRegistradoraAtiva::SelecionaPeriodo), so 0 would leave that period without a user.
    if (UsuarioExclusivo && IdUsuarioPadrao == 0) {
        ErrorList().Add("É obrigatório informar um usuário para registradora com Usuário Exclusivo");
    }
    return ErrorList().Count() == 0;
}

std::string TRegistradora::ToString() const { return std::to_string(IdRegistradora) + "-" + Descricao; }

void TRegistradora::ProximoId() {
    TSQLQuery& query = Query();
    query.SQL().SetText(
        "SELECT MAX(IdRegistradora) AS Id FROM TRegRegistradora WHERE Empresa = :Empresa AND IdRegistradora < 100");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    OpenDataSet(query);
    // MAX gives one row even when no register matches, with a null Id. A text that is not a number
    // counts as 0, so a company's first register gets 1; after a highest id of 41 the next is 42.
    std::string maior = query.IsEmpty() ? std::string() : query.FieldByName("Id").AsString();
    ReleaseQuery();
    IdRegistradora = SysUtils::StrToIntDef(SysUtils::Trim(maior), 0) + 1;
}

bool TRegistradora::Save() {
    // Decided once, before the first try: that try fills IdRegistradora, so the same test made
    // inside the lambda would be false on the next one and the collided id would stay.
    const bool novo = State == rsInserting && IdRegistradora == 0;
    return DovKeys::ComNovaChave(novo, [this, novo] {
        if (novo) {
            IdRegistradora = 0;  // drawn again, not kept from the try that collided
        }
        return inherited::Save();
    });
}

void TRegistradora::AssignNewKey() {
    if (IdRegistradora == 0) {
        ProximoId();
    }
}
