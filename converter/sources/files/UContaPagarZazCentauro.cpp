/*
 * Builds a payable from a document row and then queries the source for its instalments. The row is
 * read twice: once into the document, with the target's conversions, and once into a key struct
 * with the source's raw values, which become the query's parameters. Each instalment row then
 * passes through a local struct and is added to the document with its settled amount worked out.
 * ConexaoOrigem must be set before loading.
 */
#include "converter/sources/files/UContaPagarZazCentauro.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "domain/finance/UContaPagar.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/Variant.h"

#include <string>

using namespace UMapaLeitura;

// The parameters are bound by position, so their order must stay company, supplier, type,
// document, as LoadFromDataSet passes them. Instalments with an IdRenegociacao are left out, and
// the rest are added to the document in Parcela order.
const char* const TContaPagarZazCentauro::SQLParcelas =
    "SELECT * FROM TPagParcela WHERE IdRenegociacao IS NULL AND Empresa = ? AND Fornecedor = ? AND Tipo = ? "
    "AND Documento = ? ORDER BY Parcela";

namespace {

// The row's keys as the source holds them, for its instalments.
struct TChaveOrigem {
    // Variants keep the values unconverted. The document's own fields cannot serve as query keys:
    // its type is already the target's (12 has become 3) and its number is upper-cased with
    // accents removed, so a search with them could miss the source rows.
    Variant Empresa;
    Variant Fornecedor;
    Variant Tipo;
    Variant Documento;
};

struct TLinhaParcela {
    TDateTime Vencimento = 0;
    double Valor = 0;
    double ValorPendente = 0;
};

Variant valor(const Variant& v) { return v; }
int tipo(const Variant& v) { return TContaPagarZazCentauro::TipoDe(Inteiro(v)); }

const TMapaLeitura<TContaPagar>& mapaDocumento() {
    static const TMapaLeitura<TContaPagar> mapa{
        Campo("FORNECEDOR", &TContaPagar::IdFornecedor, Inteiro),
        Campo("DOCUMENTO", &TContaPagar::Documento, MaiusculaSemAcento),
        Campo("TIPO", &TContaPagar::IdTipo, tipo),
        Campo("COMPLEMENTO", &TContaPagar::Complemento, MaiusculaSemAcento),
        Campo("EMISSAO", &TContaPagar::Emissao),
        Campo("VALOR", &TContaPagar::Valor),
        Campo("QTDPARCELA", &TContaPagar::QtdeParcela, Inteiro),
    };
    return mapa;
}

const TMapaLeitura<TChaveOrigem>& mapaChave() {
    static const TMapaLeitura<TChaveOrigem> mapa{
        Campo("EMPRESA", &TChaveOrigem::Empresa, valor),
        Campo("FORNECEDOR", &TChaveOrigem::Fornecedor, valor),
        Campo("TIPO", &TChaveOrigem::Tipo, valor),
        Campo("DOCUMENTO", &TChaveOrigem::Documento, valor),
    };
    return mapa;
}

const TMapaLeitura<TLinhaParcela>& mapaParcela() {
    static const TMapaLeitura<TLinhaParcela> mapa{
        Campo("VENCIMENTO", &TLinhaParcela::Vencimento),
        Campo("VALOR", &TLinhaParcela::Valor, Real),
        Campo("VALORPENDENTE", &TLinhaParcela::ValorPendente, Real),
    };
    return mapa;
}

// The two maps read from the document row are registered here. mapaParcela is applied to the
// instalments' query, a different data set.
[[maybe_unused]] const bool kMapaDocumento = Registra(TContaPagarZazCentauro::ClassInfo(), mapaDocumento());
[[maybe_unused]] const bool kMapaChave = Registra(TContaPagarZazCentauro::ClassInfo(), mapaChave());

}  // namespace

TContaPagarZazCentauro::~TContaPagarZazCentauro() = default;

int TContaPagarZazCentauro::TipoDe(int tipoOrigem) { return tipoOrigem == 12 ? 3 : 1; }

void TContaPagarZazCentauro::LoadFromDataSet(TMemDataSet& ds) {
    UPagarImportado::Importada(*this);
    mapaDocumento().Aplica(*this, ds);
    Pago = Currency(0);
    TChaveOrigem chave;
    mapaChave().Aplica(chave, ds);
    // The data set is kept in the object, so loading further rows with the same reader reuses it.
    if (!FParcelas) {
        FParcelas = std::make_unique<TMemDataSet>();
    }
    ConexaoOrigem->Open(SQLParcelas, *FParcelas, {chave.Empresa, chave.Fornecedor, chave.Tipo, chave.Documento});
    // When the query finds nothing the loop does not run, and no instalment is added.
    for (FParcelas->First(); !FParcelas->Eof(); FParcelas->Next()) {
        TLinhaParcela linha;
        mapaParcela().Aplica(linha, *FParcelas);
        std::unique_ptr<TParcelaAPagar> parcela =
            TParcelaAPagar::CreateVencimentoValor(linha.Vencimento, Decimal(Variant(linha.Valor)));
        parcela->Emissao = Emissao;
        // Rounded once, from the source's exact difference.
        parcela->ValorBaixado = Decimal(Variant(linha.Valor - linha.ValorPendente));
        Parcelas().Adiciona(std::move(parcela));
    }
}
