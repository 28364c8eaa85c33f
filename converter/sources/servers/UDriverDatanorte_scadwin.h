#pragma once
// The DataNorte and ScadWin systems, which share one MySQL schema: brands,
// groups and sub-groups (taken from the product table), suppliers,
// products, clients and open receivables. One driver class serves both
// names and remembers one connection under the section "ScadWin".

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UMarcaVorn.h"
#include "converter/engine/UProdutoVorn.h"

#include <memory>
#include <string>
#include <string_view>

class TMemDataSet;
class TSourceConnection;

class TMarcaDataNorteScadwin : public UMarcaVorn::TMarca {
    DOV_ACTIVE_RECORD(TMarcaDataNorteScadwin, UMarcaVorn::TMarca)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

class TGrupoDataNorteScadwin : public UGrupoProdutoVorn::TGrupo {
    DOV_ACTIVE_RECORD(TGrupoDataNorteScadwin, UGrupoProdutoVorn::TGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// The sub-group's group is the one whose description is the row's group
// text as it is, blanks and all.
class TSubGrupoDataNorteScadwin : public UGrupoProdutoVorn::TSubGrupo {
    DOV_ACTIVE_RECORD(TSubGrupoDataNorteScadwin, UGrupoProdutoVorn::TSubGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

class TFornecedorDataNorteScadwin : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorDataNorteScadwin, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// Brand, sub-group and supplier are found in the target by their texts: the
// brands, groups and sub-groups are imported first.
class TProdutoDataNorteScadwin : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoDataNorteScadwin, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    Currency GetEstoque() override { return Estoque; }

    Currency Estoque;
};

namespace UDataNorteScadwin {

class TClienteOrigem : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteOrigem, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The issuing body of an identity-document text: its last word when it
    // has more than one, else nothing.
    static std::string ExtraiOrgaoExpedidor(std::string_view texto);
};

// The row names a document; its instalments are the source's receivable
// rows of that number, in the order of their codes.
class TContaReceberOrigem : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberOrigem, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    static const char* const SQLParcelas;
};

}  // namespace UDataNorteScadwin

class TDriverDataNorteScadWin : public TDriver {
public:
    TDriverDataNorteScadWin();
    ~TDriverDataNorteScadWin() override;

    // Asks for the server under the section "ScadWin"; no answer leaves the
    // driver with nothing to offer, and nothing is said.
    void Inicializar() override;

    static const char* const Secao;
    static const char* const SQLMarcas;
    static const char* const SQLGrupos;
    static const char* const SQLSubGrupos;
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;
    static const char* const SQLReceber;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
