#include "domain/purchasing/UProfissionalSaude.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

const TRecordSchema<TProfissionalSaude>& TProfissionalSaude::Schema() {
    using T = TProfissionalSaude;
    auto cpfArmazenado = [](const std::string& cpf) { return OnlyNumbers(cpf); };
    auto cpfFormatado = [](const std::string& cpf) { return FormatCpfCnpj(cpf); };
    static const TRecordSchema<T> schema{
        "TSngpcProfissional",
        {Col("IdProfissional", &T::IdProfissional, Key),
         Col("IdConselho", &T::GetIdConselho, &T::SetIdConselho),
         Col("NumeroRegistro", &T::NumeroRegistro), Col("UFConselho", &T::UFConselho), Col("Nome", &T::Nome),
         Col("Cpf", &T::Cpf, cpfArmazenado, cpfFormatado)}};
    return schema;
}

void TProfissionalSaude::SetIdConselho(int32_t id) {
    FIdConselho = id;
    FSiglaConselho.clear();
    if (id == 0) {
        return;
    }
    IQueryPtr query = NewQuery(Connection());
    query->SQL().SetText("SELECT * FROM TSngpcConselho WHERE IdConselho=:IdConselho");
    query->ParamByName("IdConselho").SetAsInteger(id);
    if (OpenQuery(query)) {
        FSiglaConselho = query->FieldByName("Sigla").AsString();
    }
}

void TProfissionalSaude::Limpa() {
    IdProfissional = 0;
    FIdConselho = 0;
    FSiglaConselho.clear();
    NumeroRegistro.clear();
    UFConselho.clear();
    Nome.clear();
}

void TProfissionalSaude::Load(int id) {
    Limpa();
    if (id == 0) {
        return;
    }
    bool achou = LoadByKey({Variant(id)});
    ReleaseQuery();
    if (!achou) {
        throw ERecordNotFound(SysUtils::Format("Profissional id %d não encontrado", {id}));
    }
    State = rsEditing;
}

int32_t TProfissionalSaude::GeraId() { return NextId(GetTableName(), "IdProfissional", 0); }

void TProfissionalSaude::AssignNewKey() { IdProfissional = GeraId(); }

bool TProfissionalSaude::Save() {
    return DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
}

void TProfissionalSaude::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* destino = dynamic_cast<TProfissionalSaude*>(&dest)) {
        destino->FIdConselho = FIdConselho;
        destino->FSiglaConselho = FSiglaConselho;
    }
}
