/*
 * Reads an export row into a local struct, then copies it to a document and its one instalment.
 * The document's fields are set first, because the instalment takes its issue date and value from
 * them. The due date and the balance go through the CSV converters.
 */
#include "converter/sources/servers/UContaReceberTotvs.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "converter/sources/servers/UValoresCSV.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

struct TColunas {
    std::string Titulo;
    int CodCliente = 0;
    Currency Saldo;
    TDateTime Vencimento;
};

const TMapaLeitura<TColunas>& mapa() {
    static const TMapaLeitura<TColunas> mapa{
        Campo("Titulo", &TColunas::Titulo, Texto),
        Campo("CodCliente", &TColunas::CodCliente, Inteiro),
        Campo("Saldo", &TColunas::Saldo, UValoresCSV::Moeda),
        Campo("DataVencimento", &TColunas::Vencimento, UValoresCSV::Data),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapa = Registra(TContaReceberTotvs::ClassInfo(), mapa());

}  // namespace

std::string TContaReceberTotvs::BuscaCliente(int32_t idCliente) { return UReceberImportado::NomeCliente(idCliente); }

void TContaReceberTotvs::LoadFromDataSet(TMemDataSet& ds) {
    TColunas colunas;
    mapa().Aplica(colunas, ds);
    IdCliente = colunas.CodCliente;
    Documento = colunas.Titulo;
    // The map reads no issue date, so it is reckoned from the due date: due 15 March, issued 15
    // February.
    Emissao = UValoresCSV::UmMesAntes(colunas.Vencimento);
    Valor = colunas.Saldo;
    QtdeParcela = 1;
    Origem = "IMP";
    auto parcela = TParcelaReceber::Create();
    parcela->Documento = colunas.Titulo;
    parcela->IdTipoDocumento = 1;
    parcela->QtdeParcela = 1;
    parcela->Emissao = Emissao;
    parcela->Vencimento = colunas.Vencimento;
    parcela->Valor = Valor;
    parcela->IdCliente = colunas.CodCliente;
    parcela->Cliente = BuscaCliente(colunas.CodCliente);
    // The balance serves as both value and pending amount: 80.00 gives 80.00 in each.
    parcela->ValorPendente = colunas.Saldo;
    AdicionaParcela(std::move(parcela));
}
