/*
 * Keeps the consumer named on an order, from its defaults through loading to storing. A fresh
 * object is anonymous and borrows the current company's address; Load replaces it with a stored
 * consumer or a person's data. Save then decides by the id held whether it updates or inserts.
 * That id stays 0 until the INSERT has returned one, so 0 means "not stored yet" to both Load and
 * Save.
 */
#include "domain/orders/UConsumidor.h"

#include "domain/masterdata/UCidade.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGenerators.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <cctype>

namespace {

constexpr const char* GeradorConsumidores = "TVDACONSUMIDOR_GEN";

// The ASCII letters and digits of a document as typed.
std::string letrasEDigitos(std::string_view texto) {
    // "12.345-X" becomes "12345X". The cast keeps isalnum defined for bytes above 127, and the
    // 0x80 limit drops accented bytes that a locale might count as letters.
    std::string limpo;
    for (char c : texto) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80) {
            limpo += c;
        }
    }
    return limpo;
}

}  // namespace

const TRecordSchema<TConsumidor>& TConsumidor::Schema() {
    using C = TConsumidor;
    static const TRecordSchema<C> schema{
        "TVdaConsumidor",
        {Col("IdConsumidor", &C::IdConsumidor, Key),
         Col("Nome", &C::Nome),
         Col("CnpjCpf", &C::CnpjCpf, [](const std::string& s) { return letrasEDigitos(s); }, Same),
         Col("RgIe", &C::RgIe),
         ColFn<C>("Endereco", [](C& c) { return c.FEndereco->Endereco; },
                  [](C& c, const Variant& v) { c.FEndereco->Endereco = v.AsString(); }),
         ColFn<C>("Cidade", [](C& c) { return c.FEndereco->CidadeAtual().Nome; },
                  [](C& c, const Variant& v) { c.FEndereco->CidadeAtual().Nome = v.AsString(); })}};
    return schema;
}

void TConsumidor::Initialize() {
    inherited::Initialize();
    Limpa();
    // The address must exist before the lines below write to it. The company's address is copied
    // first and then partly overwritten, so the fixed texts win and the rest, such as the city,
    // stays.
    FEndereco = TEndereco::Create();
    if (EmpresaAtual != nullptr) {
        if (IEndereco* daEmpresa = EmpresaAtual->GetEndereco()) {
            daEmpresa->AssignTo(*FEndereco);
        }
    }
    FEndereco->Endereco = "NÃO INFORMADO";
    FEndereco->Numero = "S/N";
    FEndereco->Bairro = "NÃO INFORMADO";
    FEndereco->Telefone.clear();
}

void TConsumidor::Limpa() {
    IdConsumidor = 0;
    Nome = "CONSUMIDOR";
    CnpjCpf.clear();
    RgIe.clear();
}

void TConsumidor::Load(int id) {
    if (id == 0 || id == IdConsumidor) {
        return;
    }
    if (LoadByKey({Variant(id)})) {
        State = rsEditing;
        return;
    }
    // No consumer has this id, so it is tried as a person's. The aliases give the columns the
    // names the schema reads, and the constant 0 keeps the person's id from being taken for a
    // consumer's.
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(
        "SELECT 0 AS IdConsumidor, Nome, CpfCnpj AS CnpjCpf, RgIe, Endereco, CAST('' AS VARCHAR(1)) AS Cidade "
        "FROM TGerPessoa WHERE IdPessoa = :IdPessoa");
    q.ParamByName("IdPessoa").SetAsInteger(id);
    if (!OpenDataSet(q)) {
        throw ERecordNotFound(SysUtils::Format("Consumidor %d não encontrado !!!", {id}));
    }
    LoadFromDataSet(q.DataSet());
    // With IdConsumidor 0 and this state, the next Save inserts a consumer of its own and leaves
    // the person's row alone.
    State = rsInserting;
}

void TConsumidor::AdicionaCampos(TQueryBuilder& builder) {
    inherited::AdicionaCampos(builder);
    // On an update the key is already known, so no value is drawn from the generator.
    if (State == rsInserting) {
        builder.AddGeneratedKey("IdConsumidor", GeradorConsumidores);
    }
}

bool TConsumidor::Save() {
    // Nothing is written, but the caller still gets the answer of the checks.
    if (EhAnonimo()) {
        return Validate();
    }
    if (IdConsumidor != 0) {
        State = rsEditing;
        const bool valido = inherited::Save();
        State = rsEditing;
        return valido;
    }
    // A new consumer draws its id inside its own INSERT, in one step with
    // the row; a target without the generator gets it made and the INSERT
    // runs again, so the first id is 1 as a second drawing would give.
    State = rsInserting;
    bool valido = false;
    try {
        WriteCreatingGenerator(GeradorConsumidores, [&] { valido = inherited::Save(); });
    } catch (...) {
        // A failed INSERT leaves the id at 0, so a later Save tries to insert again instead of
        // updating a row that does not exist.
        IdConsumidor = 0;
        throw;
    }
    IdConsumidor = int32_t(Builder().GetReturningInteger());
    State = rsEditing;
    return valido;
}

void TConsumidor::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* outro = dynamic_cast<TConsumidor*>(&dest)) {
        outro->FEndereco->Assign(*FEndereco);
    }
}

// The recipient's id is the configured consumer client's, not IdConsumidor, so every named
// consumer shares it.
int32_t TConsumidor::GetId() { return Parametro(TParametroEnum::VdaClienteConsumidor).AsInteger(); }
