/*
 * Starts the driver by opening an ODBC source and pairing the client and product imports with
 * their reader classes and queries. FConexao owns the connection while the base works through the
 * plain pointer in Conexao.
 */
#include "converter/sources/servers/UDriverPrime.h"

#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/sources/servers/UClientePrime.h"
#include "converter/sources/servers/UOrigemServidor.h"
#include "converter/sources/servers/UProdutoPrime.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/SourceConnection.h"

const char* const TDriverPrime::Secao = "PrimeSistemas";

// The CPF wins when it is filled; an empty or null one falls through to the CNPJ. IE is given just
// for rows with a CNPJ and is null otherwise. Inactive clients are left out.
const char* const TDriverPrime::SQLClientes =
    "SELECT clCodigo as Codigo ,clDescricao as Descricao ,clNome_Fantasia as FANTASIA ,IIF(clCPF <> '', clCPF, "
    "clCNPJ) as CpfCnpj ,IIF(clCNPJ <> '', clIE, null) as IE ,clTipo_Pessoa as TipoPessoa ,clObs as OBSERVACAO "
    ",clData_Cadastro as DATACAD ,clEmail as EMAIL ,clTelefone as FONE ,clEndereco as ENDERECO ,clBairro as "
    "BAIRRO ,clCep as CEP FROM Clientes WHERE clAtivo = 'True' ";

const char* const TDriverPrime::SQLProdutos =
    "SELECT CAST(pcodigo AS INTEGER) as Codigo ,pDescricao as Descricao ,pCodigo_Barra as EAN ,pUnidade AS "
    "Unidade ,CAST(pPreco_Venda AS MONEY) AS PrecoVenda ,CAST(pCusto_Medio AS MONEY) AS CustoReposicao ,NCM ,PCest "
    "as CEST ,pEstoque as Estoque FROM Produtos p WHERE pAtivo = 'True' ";

TDriverPrime::TDriverPrime() = default;

TDriverPrime::~TDriverPrime() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao frees the connection after this body, and the base is destroyed later still, so its
    // pointer is dropped here.
    Conexao = nullptr;
}

void TDriverPrime::Inicializar() {
    FConexao = UOrigemServidor::AbreODBC(*this, Secao);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClientePrime::ClassInfo(), SQLClientes},
        {TImportProdutos::ClassInfo(), TProdutoPrime::ClassInfo(), SQLProdutos},
    };
    AdicionaImportacoes(importacoes);
}
