#pragma once
// The Sat Sistemas system: one Access database file without a password.
// Suppliers, groups, sub-groups and brands (those the products use: a
// sub-group belongs to the smallest group of the products that use it),
// products, clients, payables and receivables. The source codes become the
// target ids, so the links between them hold.

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UMarcaVorn.h"
#include "converter/engine/UProdutoVorn.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TMemDataSet;
class TSourceConnection;

class TDriverSatSistemas : public TDriver {
public:
    TDriverSatSistemas();
    ~TDriverSatSistemas() override;

    // Asks for the file, opens it and offers the eight imports.
    void Inicializar() override;

    static const char* const PastaInicial;
    static const char* const Filtro;
    static const char* const SQLFornecedores;
    static const char* const SQLGrupos;
    static const char* const SQLSubGrupos;
    static const char* const SQLMarcas;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;
    static const char* const SQLPagar;
    static const char* const SQLReceber;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

// A supplier under its own code, a natural or legal person by its
// document, with the reader defaults for what its address lacks.
class TFornecedorSatSistemas : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorSatSistemas, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The address: its city found by the CEP (78580000 without one).
    void CarregaEndereco(TMemDataSet& dataSet);
};

class TGrupoSatSistemas : public UGrupoProdutoVorn::TGrupo {
    DOV_ACTIVE_RECORD(TGrupoSatSistemas, UGrupoProdutoVorn::TGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

class TSubGrupoSatSistemas : public UGrupoProdutoVorn::TSubGrupo {
    DOV_ACTIVE_RECORD(TSubGrupoSatSistemas, UGrupoProdutoVorn::TSubGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

class TMarcaSatSistemas : public UMarcaVorn::TMarca {
    DOV_ACTIVE_RECORD(TMarcaSatSistemas, UMarcaVorn::TMarca)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// A product under its own code, whatever the option GerarNovoIdProduto
// says; its barcode the source's of 13 characters or more, else the
// internal one of its id.
class TProdutoSatSistemas : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoSatSistemas, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    Currency GetEstoque() override { return FEstoque; }
    Currency GetEstoqueFiscal() override { return Currency(); }
    // The NCM of the source's code: its first eight digits; none gives
    // "61119090", "00" gives "00000000".
    static std::string CodigoNCM(std::string_view codigo);

private:
    Currency FEstoque;
};

// A client under its own code; a natural person only when its kind is
// "Pessoa Física".
class TClienteSatSistemas : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteSatSistemas, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void CarregaEndereco(TMemDataSet& dataSet);
};

// A payable: one document with one instalment, what was paid of it settled.
class TContaPagarSatSistemas : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarSatSistemas, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The target's document type of the source's: 2 gives 3, 1 gives 2,
    // any other 1.
    static int TipoDocumento(int tipo);
};

// A receivable: one document with one instalment; one settled ("B") is
// settled in full, any other for what was paid of it.
class TContaReceberSatSistemas : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberSatSistemas, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    static std::string NomeCliente(int32_t idCliente);
};
