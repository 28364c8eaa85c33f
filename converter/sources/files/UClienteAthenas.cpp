/*
 * Reads a client row in three steps: the inherited loading, the client map, then the address. The
 * field lists come from code shared with Celta; only the rule for the person kind is supplied
 * here.
 */
#include "converter/sources/files/UClienteAthenas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UEndereco.h"
#include "platform/DataSet.h"

#include <string_view>

using namespace UMapaLeitura;

namespace {

// Fewer than 12 digits in the document: a natural person.
void pessoaPeloDocumento(UClienteVorn::TCliente& cliente, std::string_view documento) {
    // An 11-digit CPF gives 1, a 14-digit CNPJ gives 0.
    cliente.Pessoa = URegrasLeitura::EhPessoaFisica(documento, 11) ? 1 : 0;
}

const TMapaLeitura<UClienteVorn::TCliente>& mapaCliente() {
    // The CPF_CNPJ field is passed in as the part that differs between the two systems.
    static const TMapaLeitura<UClienteVorn::TCliente> mapa(
        ULeitoresAthenasCelta::CamposCliente(Campo("CPF_CNPJ", &pessoaPeloDocumento, Texto)));
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa(ULeitoresAthenasCelta::CamposEndereco());
    return mapa;
}

[[maybe_unused]] const bool kMapaCliente = Registra(TClienteAthenas::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteAthenas::ClassInfo(), mapaEndereco());

}  // namespace

void TClienteAthenas::LoadFromDataSet(TMemDataSet& ds) {
    // The inherited step runs first, so values from the map stand over what it sets.
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    ULeitoresAthenasCelta::AdicionaEndereco(*this, mapaEndereco(), ds);
}
