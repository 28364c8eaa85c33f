/*
 * Reads a client row by the inherited loading, the client map and the address, in that order. It
 * shares its field lists with the Athenas reader and differs in taking the person kind from a
 * letter column.
 */
#include "converter/sources/files/UClienteCelta.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "domain/masterdata/UEndereco.h"
#include "platform/DataSet.h"

#include <string_view>

using namespace UMapaLeitura;

namespace {

// The comparison is exact: "F" gives 1, while "J", a lower-case "f" or an empty text gives 0.
void pessoaDaLetra(UClienteVorn::TCliente& cliente, std::string_view letra) { cliente.Pessoa = letra == "F" ? 1 : 0; }

const TMapaLeitura<UClienteVorn::TCliente>& mapaCliente() {
    static const TMapaLeitura<UClienteVorn::TCliente> mapa(
        ULeitoresAthenasCelta::CamposCliente(Campo("PESSOA", &pessoaDaLetra, Texto)));
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa(ULeitoresAthenasCelta::CamposEndereco());
    return mapa;
}

[[maybe_unused]] const bool kMapaCliente = Registra(TClienteCelta::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteCelta::ClassInfo(), mapaEndereco());

}  // namespace

void TClienteCelta::LoadFromDataSet(TMemDataSet& ds) {
    // The inherited step comes first, so the mapped columns have the last word.
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    ULeitoresAthenasCelta::AdicionaEndereco(*this, mapaEndereco(), ds);
}
