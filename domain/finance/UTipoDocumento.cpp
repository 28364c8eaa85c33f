/*
 * Stores the kinds of receivable document and, for those that issue boletos, the bank-collection
 * settings that go with them. A single joined row feeds both objects on loading, while saving
 * writes the type first and the settings after it. Whether a type issues boletos is not a field:
 * it is worked out from the account in the settings, both for the database column and for the
 * decision to save them.
 */
#include "domain/finance/UTipoDocumento.h"

#include "domain/finance/UCobrancaBancaria.h"
#include "domain/finance/UContaFinanceira.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

const TRecordSchema<TTipoDocumento>& TTipoDocumento::Schema() {
    using T = TTipoDocumento;
    static const TRecordSchema<T> schema{
        "TRecDocumentoTipo",
        {Col("Empresa", &T::Empresa, Key), Col("IdTipo", &T::IdTipo, Key), Col("Descricao", &T::Descricao),
         Col("Abreviatura", &T::Abreviatura), Col("Ativo", &T::Ativo),
         ColFn<T>("EmiteBoleto", [](T& t) { return t.EmiteBoleto(); }),
         // Read back as it stands; a new row takes the acting user's name.
         ColFn<T>(
             "Usuario", [](T&) { return UsuarioAtual ? UsuarioAtual->Nome : std::string(); },
             [](T& t, const Variant& v) { t.Usuario = DovTableRecord::Traits<std::string>::FromVariant(v); }, uint32_t(InsertOnly))}};
    return schema;
}

TTipoDocumento::~TTipoDocumento() = default;

std::unique_ptr<TTipoDocumento> TTipoDocumento::CreateCopia(const TTipoDocumento& outro) {
    auto tipo = Create();
    // Create has to come first: AssignTo copies into the destination's settings object, which
    // Initialize makes.
    tipo->Assign(outro);
    return tipo;
}

void TTipoDocumento::Initialize() {
    Ativo = true;
    Empresa = CodigoEmpresaAtual();
    FCobranca = TCobrancaBancaria::Create();
}

void TTipoDocumento::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* other = dynamic_cast<TTipoDocumento*>(&dest)) {
        // The schema's getter for Usuario gives the acting user's name rather than this field, so
        // the name read from the row is copied directly.
        other->Usuario = Usuario;
        other->CobrancaBancaria().Assign(CobrancaBancaria());
    }
}

void TTipoDocumento::Load(int idTipo) {
    // Asking for the id already held does not read the row again; rereading a type takes a fresh
    // object.
    if (idTipo == 0 || idTipo == IdTipo) {
        return;
    }
    TSQLQuery& query = Query();
    // The LEFT JOIN keeps a type without collection settings in the result, with nulls in the
    // settings columns. An inner join would report such a type as not found.
    query.SQL().SetText(
        "SELECT * FROM TRecDocumentoTipo Dct LEFT JOIN TCTAContaCobranca Cob ON (Dct.IdTipo = Cob.IdTipoDocumento "
        "AND Dct.Empresa = Cob.Empresa) WHERE Dct.IdTipo = :IdTipo AND Dct.Empresa = :Empresa");
    query.ParamByName("IdTipo").SetAsInteger(idTipo);
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound("Tipo de Documento não encontrado !!!");
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

void TTipoDocumento::LoadFromDataSet(TMemDataSet& dataSet) {
    inherited::LoadFromDataSet(dataSet);
    // The same joined row serves the settings, so no second query is needed.
    CobrancaBancaria().LoadFromDataSet(dataSet);
}

bool TTipoDocumento::EmiteBoleto() const { return CobrancaBancaria().Conta().IdConta > 0; }

bool TTipoDocumento::Save() {
    bool novo = State == rsInserting;
    bool gravou = false;
    // On insertion the key is drawn through AssignNewKey as part of the save, which is why the
    // whole inherited Save is what gets passed in.
    gravou = DovKeys::ComNovaChave(novo, [this] { return inherited::Save(); });
    if ((State == rsInserting || State == rsEditing) && EmiteBoleto()) {
        // The settings take their key from the type just before they are saved, since a new type
        // has no IdTipo until its own row has been written. A deletion does not reach this point.
        CobrancaBancaria().Empresa = Empresa;
        CobrancaBancaria().IdTipoDocumento = IdTipo;
        CobrancaBancaria().Save();
    }
    return gravou;
}

void TTipoDocumento::AssignNewKey() { IdTipo = NextId("TRecDocumentoTipo", "IdTipo", Empresa); }
