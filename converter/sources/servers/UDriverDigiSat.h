#pragma once
// The DigiSat system: its product catalogue out of its MySQL database, the
// source's product groups copied into the target's groups before the
// products.

#include "converter/engine/UDriver.h"
#include "converter/engine/UProdutoVorn.h"

#include <memory>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

class TDriverDigiSat : public TDriver {
public:
    TDriverDigiSat();
    ~TDriverDigiSat() override;

    // Asks for the server under the section "DigiSat" (nothing asked, no
    // import offered, when the dialog is closed), writes the user ODBC data
    // source "DigiSat" for it and offers the products on a MySQL connection.
    void Inicializar() override;
    // Before the products: the source's groups into TEstGrupo.
    void CopiaGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    static const char* const Secao;
    static const char* const SQLProdutos;
    static const char* const SQLGrupos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

// A product of tbprodutos with its sale price: the DigiSat id is the
// product's, the barcode is left to the target's internal code, and the
// base opening stock applies.
class TProdutoDigiSat : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoDigiSat, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
