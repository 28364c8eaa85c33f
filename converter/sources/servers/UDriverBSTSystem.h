#pragma once
// The BST System: one Access database file with the extension ".SQL",
// opened with the database password of the setting [Conversao]
// SenhaAccessBST (empty by default). Suppliers, groups, sub-groups (a group
// and a sub-group of the same name for each group text of the products),
// products, clients and open receivables. Client and receivable codes are
// offset by 1000000000 in the source: the source SQL takes it off, so both
// meet under the small client number. The client and receivable dates are
// texts "yyyy/mm/dd".

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UProdutoVorn.h"

#include <cstdint>
#include <memory>
#include <string>

class TMemDataSet;
class TSourceConnection;

class TDriverBSTSystem : public TDriver {
public:
    TDriverBSTSystem();
    ~TDriverBSTSystem() override;

    // Asks for the file, opens it with the password setting and offers the
    // six imports.
    void Inicializar() override;

    static const char* const PastaInicial;
    static const char* const Filtro;
    // The password setting's key in [Conversao] and its default.
    static const char* const ChaveSenha;
    static const char* const SenhaPadrao;

    static const char* const SQLFornecedores;
    static const char* const SQLGrupos;  // the sub-groups' too
    static const char* const SQLProdutos;
    static const char* const SQLClientes;
    static const char* const SQLReceber;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

// A supplier: a legal person, its city found by its CEP (or else by
// 78580000), its house number the digits of its street text.
class TFornecedorBST : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorBST, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// A group named by the products' group text, with a new id.
class TGrupoProdutoBST : public UGrupoProdutoVorn::TGrupo {
    DOV_ACTIVE_RECORD(TGrupoProdutoBST, UGrupoProdutoVorn::TGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// A sub-group of the same name in the group of that name, with a new id.
class TSubGrupoProdutoBST : public UGrupoProdutoVorn::TSubGrupo {
    DOV_ACTIVE_RECORD(TSubGrupoProdutoBST, UGrupoProdutoVorn::TSubGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// A product with a new id, its barcode the source's unit code, its
// sub-group the one named by its group text.
class TProdutoBST : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoBST, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // estoqueun.
    Currency GetEstoque() override { return FEstoque; }

private:
    Currency FEstoque;
};

// A client: always a natural person, single, its city found by the IBGE
// code (5104104 without one).
class TClientesBST : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClientesBST, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void CarregaEndereco(TMemDataSet& dataSet);
};

// An open receivable: one document with one instalment, numbered by its
// due date and its client.
class TContaReceberBST : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberBST, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The target's name of the client; empty when it has none.
    static std::string NomeCliente(int32_t idCliente);
    // "yyyymmdd" of the due date followed by the client number in four
    // digits at least.
    static std::string NumeroDocumento(TDateTime vencimento, int32_t idCliente);
};

namespace UDriverBSTSystem {
// A date text of the client and receivable tables ("yyyy/mm/dd"). A text
// shorter than the format gives semData when that is above 0, else raises
// EConvertError; a text that is no date raises EConvertError.
TDateTime Data(std::string_view texto, TDateTime semData = TDateTime());
}  // namespace UDriverBSTSystem
