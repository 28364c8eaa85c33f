/*
 * Asks for a login, creates an ODBC connection with it and offers products and clients on that
 * connection. The driver owns the connection while the base class and the imports hold plain
 * pointers to it, which fixes the order of the teardown.
 */
#include "converter/sources/servers/UDriverControlFacil.h"

#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/sources/servers/UClienteControlFacil.h"
#include "converter/sources/servers/UProdutosControlFacil.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/SourceConnection.h"

const char* const TDriverControlFacil::Secao = "controlfacil";
const char* const TDriverControlFacil::DSN = "controlfacil";
// Price and stock are cast to text by the server, so they arrive as strings; inactive products are
// filtered out here and not later.
const char* const TDriverControlFacil::SQLProdutos =
    "SELECT id_produtos as codigo , Descricao , SEUCODIGO as EAN , unid as Unidade , CAST(PrecoVenda AS CHAR(20)) "
    "AS PrecoVenda , datacadastro as DataCad , CAST(ESTOQUE AS CHAR) AS ESTOQUE FROM produtos WHERE INATIVO = 'N' ";
// The left join keeps clients whose city has no match; their codibge is then null.
const char* const TDriverControlFacil::SQLClientes =
    "SELECT cli.*, cid.codibge FROM clientes cli LEFT JOIN cidades cid ON (cid.id_cidade=cli.id_cidade) WHERE "
    "cli.inativo = 'N' ";

TDriverControlFacil::TDriverControlFacil() = default;

TDriverControlFacil::~TDriverControlFacil() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    Conexao = nullptr;
}

void TDriverControlFacil::Inicializar() {
    TInterfacePtr<IDatabaseConfig> config = PedeServidor(Secao);
    if (!config) {
        return;
    }
    FConexao = ConexaoODBC(DSN, *config);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportProdutos::ClassInfo(), TProdutoControlFacil::ClassInfo(), SQLProdutos},
        {TImportClientes::ClassInfo(), TClienteControlFacil::ClassInfo(), SQLClientes},
    };
    AdicionaImportacoes(importacoes);
}
