/*
 * Turns each source row into a receivable document with one instalment. Two column maps share the
 * row: one fills the document's own fields, the other a local struct whose values need a lookup or
 * belong to the instalment. The document map runs first, because the instalment is then built from
 * the document.
 */
#include "converter/sources/servers/UContaReceberMaestro.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

using TDocumento = ::TContaReceber;

const TMapaLeitura<TContaReceberMaestro>& mapaDocumento() {
    static const TMapaLeitura<TContaReceberMaestro> mapa{
        Campo("CODIGO", &TDocumento::Documento),
        Campo("DOC", &TDocumento::QtdeParcela),
        Campo("Historico", &TDocumento::Complemento),
        Campo("DATA", &TDocumento::Emissao),
        Campo("ENTRADA", &TDocumento::Valor),
    };
    return mapa;
}

// What the row gives of the instalment.
struct TLinhaParcelaMaestro {
    std::string CodCli;
    std::string Cliente;
    int Parcela = 0;
    TDateTime Vencimento;
};

const TMapaLeitura<TLinhaParcelaMaestro>& mapaParcela() {
    static const TMapaLeitura<TLinhaParcelaMaestro> mapa{
        Campo("CODCLI", &TLinhaParcelaMaestro::CodCli, Aparado),
        Campo("CLIENTE", &TLinhaParcelaMaestro::Cliente),
        Campo("CODIGO", &TLinhaParcelaMaestro::Parcela),
        Campo("VENCIMENTO", &TLinhaParcelaMaestro::Vencimento),
    };
    return mapa;
}

const TClasseLeitor kLeitor = TContaReceberMaestro::ClassInfo();
// Runs at static initialisation and puts both maps under the one reader class; a false from the
// first Registra skips the second.
[[maybe_unused]] const bool kMapas = Registra(kLeitor, mapaDocumento()) && Registra(kLeitor, mapaParcela());

}  // namespace

void TContaReceberMaestro::LoadFromDataSet(TMemDataSet& ds) {
    mapaDocumento().Aplica(*this, ds);
    Origem = "IMP";
    // CriaParcela runs as an argument, so IdCliente is set on the document before Adiciona starts.
    UReceberImportado::Adiciona(*this, CriaParcela(ds));
}

std::unique_ptr<TParcelaReceber> TContaReceberMaestro::CriaParcela(TMemDataSet& ds) {
    TLinhaParcelaMaestro linha;
    mapaParcela().Aplica(linha, ds);
    // The clients were given new ids: the row's code is found in Matricula.
    IdCliente = UReceberImportado::ClientePorMatricula(linha.CodCli).IdCliente;
    auto parcela = UReceberImportado::ParcelaUnica(*this, linha.Vencimento, TDateTime(), linha.Cliente);
    // Set after ParcelaUnica, so that the row's own count and number stand.
    parcela->QtdeParcela = QtdeParcela;
    parcela->Parcela = linha.Parcela;
    return parcela;
}
