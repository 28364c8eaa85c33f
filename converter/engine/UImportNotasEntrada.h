#pragma once
// The purchase-invoice import by product: for each product of the source,
// the invoice through which it last entered the shop is rebuilt as a target
// purchase invoice with one item for the product. Products of one source
// invoice meet the same target invoice through its access key (or, without
// one, its number and supplier): the first creates it, the next ones add their items,
// each writing its own item and movement and the header's totals. The
// invoice last written stays in memory for the next product of the same
// invoice; any other one is read again from the target. A product whose
// last entry is still in transit, or of a nature that is no purchase, has
// none and is passed over. A reader that keeps the product's source code
// (UCodigoOrigem) has its item written for the target's product of that
// code, whatever id it took; a code no product holds refuses the row.

#include "converter/engine/URotinaImportacao.h"
#include "platform/DataSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TNotaFiscalEntradaVorn;
namespace UProdutoVorn {
class TProduto;
}

class TImportNotasEntrada : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportNotasEntrada)
public:
    TImportNotasEntrada(TSourceConnection* conexaoOrigem, TClasseLeitor classeLeitor, TSQLConnection* conexaoDestino);
    ~TImportNotasEntrada() override;

    static std::string Descricao() { return "Notas Entrada"; }
    // Each run reads the source's entries afresh.
    void Iniciar() override;
    // The items, the purchase movements and the invoices.
    std::vector<std::string> ComandosLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
    // The row's product last entered through the invoice in memory (the one
    // the last product was written to).
    bool ContinuaDocumento(TMemDataSet& dataSet) override;
    // The last purchase of the product (the source's number idOrigem) into
    // its target invoice, as an item of the target's product (the
    // product's IdProduto); false when the source has none.
    bool ImportaNota(UProdutoVorn::TProduto& produto, int32_t idOrigem);

    // The source's last qualifying entry of a product: the company and the
    // product are its two parameters.
    static const char* const SQLUltimaEntrada;
    // Every qualifying entry of the company, the products' latest first.
    static const char* const SQLEntradas;

private:
    // The routine's own source query, for one product.
    TMemDataSet FEntrada;
    // The entries of the whole company, read once, and the row of each
    // product's latest one, of the company FEntradasEmpresa; once that
    // reading failed, each product reads its own.
    TMemDataSet FEntradas;
    std::unordered_map<int32_t, int> FLinhaDoProduto;
    bool FEntradasLidas = false;
    int FEntradasEmpresa = 0;
    bool FEntradaPorProduto = false;

    // The product's latest entry, current in the data set answered; none
    // when the source has none.
    TMemDataSet* ultimaEntrada(int32_t idProduto);
    // The invoice the last product was written to, as written.
    std::unique_ptr<TNotaFiscalEntradaVorn> FNota;

    // The entry's invoice: the one in memory while the target still holds
    // it as written, else the stored one, else none. An electronic invoice
    // is met by its access key, a paper one by its number and supplier.
    std::unique_ptr<TNotaFiscalEntradaVorn> notaDaEntrada(TMemDataSet& entrada);
    // The entry has no access key (a paper invoice).
    static bool ehPapel(TMemDataSet& entrada);
    // The invoice is the entry's.
    static bool ehNota(const TNotaFiscalEntradaVorn& nota, TMemDataSet& entrada);
};
