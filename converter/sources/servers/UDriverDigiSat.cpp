/*
 * Brings a MySQL product catalogue into the target. Inicializar opens the connection, offers the
 * product import and hooks CopiaGrupos in front of it; CarregaOrigem then fills a product from its
 * row through the column map that mapaProduto builds. The driver owns the connection in FConexao,
 * while the inherited Conexao only points at it.
 */
#include "converter/sources/servers/UDriverDigiSat.h"

#include "converter/engine/DovODBC.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMapeamento.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;
using TProdutoVorn = UProdutoVorn::TProduto;

const char* const TDriverDigiSat::Secao = "DigiSat";
// The LEFT JOIN keeps a product that has no price row; its PrecoVenda then arrives as null.
const char* const TDriverDigiSat::SQLProdutos =
    " SELECT Pdt.*, Pre.PrecoVenda FROM tbprodutos Pdt LEFT JOIN tbprecoproduto Pre on (Pdt.IdProduto = "
    "Pre.IdProduto)";
const char* const TDriverDigiSat::SQLGrupos = "SELECT Gru.IdGrupo, Gru.DsGrupo AS Descricao FROM tbgrupo Gru ";

namespace {

// An empty unit is a unit ("UN"), of factor 1.
void unidade(TProdutoVorn& produto, std::string texto) {
    // Trimming comes before the test, so a text of blanks counts as empty and becomes "UN", and
    // "KG " becomes "KG".
    std::string nome = SysUtils::Trim(texto);
    produto.UnidadeMedida = MontaUndMedida(nome.empty() ? "UN" : nome, 1);
}

const TMapaLeitura<TProdutoDigiSat>& mapaProduto() {
    static const TMapaLeitura<TProdutoDigiSat> mapa{
        Campo("IdProduto", &TProdutoVorn::SetIdProduto, Inteiro),
        Campo("CodProduto", &TProdutoVorn::CodReferencia, Texto),
        Campo("DsProduto", &TProdutoVorn::SetDescricao, Texto),
        Campo("IdFornecedor", &TProdutoVorn::IdFornecedor, Inteiro),
        Campo("PrecoVenda", &TProdutoVorn::SetPrecoVenda, Real),
        Campo("estminimo", &TProdutoVorn::EstoqueMinimo, Inteiro),
        Campo("DsUnidade", &unidade, Texto),
    };
    return mapa;
}

// Initialising this constant is what registers the map, before any driver runs; its value is not
// read.
[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoDigiSat::ClassInfo(), mapaProduto());

}  // namespace

TDriverDigiSat::TDriverDigiSat() = default;

TDriverDigiSat::~TDriverDigiSat() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao is destroyed after this body but before the base class, which must not be left
    // holding a dangling pointer.
    Conexao = nullptr;
}

void TDriverDigiSat::Inicializar() {
    TInterfacePtr<IDatabaseConfig> config = PedeServidor(Secao);
    // A null configuration ends the start before anything is opened or registered.
    if (!config) {
        return;
    }
    CriaDSNSQLServer("DigiSat", *config);
    FConexao = ConexaoMySQL(*config);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportProdutos::ClassInfo(), TProdutoDigiSat::ClassInfo(), SQLProdutos},
    };
    AdicionaImportacoes(importacoes);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverDigiSat::CopiaGrupos, this);
}

void TDriverDigiSat::CopiaGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLGrupos, "TEstGrupo");
}

void TProdutoDigiSat::CarregaOrigem(TMemDataSet& ds) {
    // The base goes first, so that the row's values are written over whatever it sets.
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
}
