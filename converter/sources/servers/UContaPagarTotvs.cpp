/*
 * Reads an export row into a scratch record, then builds the document and its single instalment
 * from it. The instalment is created from the document, so the document's fields are assigned
 * first.
 */
#include "converter/sources/servers/UContaPagarTotvs.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "converter/sources/servers/UValoresCSV.h"
#include "platform/DataSet.h"

#include <memory>

using namespace UMapaLeitura;

namespace {

struct TColunas {
    int Fornecedor = 0;
    std::string Numero;
    std::string Fone;
    TDateTime Vencto;
    Currency Valor;
};

const TMapaLeitura<TColunas>& mapa() {
    static const TMapaLeitura<TColunas> mapa{
        Campo("Fornecedor", &TColunas::Fornecedor, Inteiro),
        Campo("Numero", &TColunas::Numero, Texto),
        Campo("Fone", &TColunas::Fone, SoDigitos),
        Campo("Vencto", &TColunas::Vencto, UValoresCSV::Data),
        Campo("VlrOrig", &TColunas::Valor, UValoresCSV::Moeda),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapa = Registra(TContaPagarTotvs::ClassInfo(), mapa());

}  // namespace

void TContaPagarTotvs::LoadFromDataSet(TMemDataSet& ds) {
    TColunas colunas;
    // The columns are read before the document is touched, so an exception thrown here leaves it
    // as it was.
    mapa().Aplica(colunas, ds);
    UPagarImportado::Importada(*this);
    IdFornecedor = colunas.Fornecedor;
    Documento = colunas.Numero;
    Complemento = colunas.Fone;
    // The issue date is derived from the due date: due on 15 March, issued on 15 February.
    Emissao = UValoresCSV::UmMesAntes(colunas.Vencto);
    Valor = colunas.Valor;
    std::unique_ptr<TParcelaAPagar> parcela = UPagarImportado::ParcelaUnica(*this, colunas.Vencto);
    // No paid amount is read from the export, so the whole instalment is pending.
    parcela->ValorPendente = parcela->Valor;
    AdicionaParcela(std::move(parcela));
}
