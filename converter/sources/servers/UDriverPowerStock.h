#pragma once
// The PowerStock system: brands, product groups (imported as sub-groups of
// group 1), products and clients out of its MySQL database.

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UMarcaVorn.h"
#include "converter/engine/UProdutoVorn.h"

#include <memory>

class TMemDataSet;
class TSourceConnection;

class TDriverPowerStock : public TDriver {
public:
    TDriverPowerStock();
    ~TDriverPowerStock() override;

    // Asks for the server under the section "sti3database" (no import
    // offered when the dialog is closed) and offers brands, sub-groups,
    // products and clients on one MySQL connection.
    void Inicializar() override;

    static const char* const Secao;
    static const char* const SQLMarcas;
    static const char* const SQLSubGrupos;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

class TMarcaProdutoPowerStock : public UMarcaVorn::TMarca {
    DOV_ACTIVE_RECORD(TMarcaProdutoPowerStock, UMarcaVorn::TMarca)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// A PowerStock group, as a sub-group of group 1 under its own number.
class TSubGrupoProdutoPowerStock : public UGrupoProdutoVorn::TSubGrupo {
    DOV_ACTIVE_RECORD(TSubGrupoProdutoPowerStock, UGrupoProdutoVorn::TSubGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// A product: the PowerStock code is its id and reference, and its barcode
// the internal EAN-13 built from that code (so a second run skips it).
class TProdutoPowerStock : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoPowerStock, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // Always 0: no opening stock is written.
    Currency GetEstoque() override { return Currency(0); }
};

// A client with its main address, whose city (and CEP) comes from the IBGE
// code.
class TClientePowerStock : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClientePowerStock, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void CarregaEndereco(TMemDataSet& dataSet);
    // A document of fewer than 12 digits (none: a natural person too).
    bool EhPessoaFisica() const;
};
