/*
 * Reads a seller from an employee row through one registered map, then gives it a fixed speciality
 * that no column supplies.
 */
#include "converter/sources/files/UComissionadosClipp.h"

#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

// The speciality the ERP gives the workshop's employees.
constexpr int kEspecialidade = 3;

// Source number 0 becomes 1, and 7 becomes 8.
void numero(TComissionadosClipp& c, int id) { c.IdComissionado = id + 1; }
// Any status other than an exact "A" leaves the seller inactive.
void ativo(TComissionadosClipp& c, std::string_view status) { c.Ativo = status == "A"; }

const TMapaLeitura<TComissionadosClipp>& mapa() {
    static const TMapaLeitura<TComissionadosClipp> m{
        Campo("ID_FUNCIONARIO", &numero, Inteiro),
        Campo("NOME", &TComissionadoVorn::Nome, Texto),
        Campo("STATUS", &ativo, Texto),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TComissionadosClipp::ClassInfo(), mapa());

}  // namespace

void TComissionadosClipp::LoadFromDataSet(TMemDataSet& ds) {
    mapa().Aplica(*this, ds);
    // Set through the setter, which can refuse the row.
    SetIdComissionadoTipo(kEspecialidade);
}
