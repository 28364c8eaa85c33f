/*
 * Imports suppliers, products, clients, receivables and payables of the Sete/Data7 system from an
 * ODBC data source. Inicializar builds the connection from the driver's settings and pairs each
 * import with a reader class and a query. The readers derive from the Sybase driver's and replace
 * three of its hooks: the supplier's city, the product's costs and stock, and the client's state
 * registration. Column maps are registered by reader class while the program starts, so they are
 * in place before a driver is used.
 */
#include "converter/sources/servers/UDriverSeteSistemasODBC.h"

#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMapeamento.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "foundation/DovDatabaseConfig.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/DocumentosBR.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;

TCredenciaisODBC CredenciaisSeteODBCPadrao{"li3liande", "ony", "kvb"};

const char* const TDriverSeteSistemasODBC::Secao = "SeteODBC";
// The mun_ aliases are the names mapaMunicipio looks for. The left join keeps a supplier that has
// no municipality.
const char* const TDriverSeteSistemasODBC::SQLFornecedores =
    "SELECT f.CodFornecedor , f.NomeFantasia , f.RazaoSocial , f.TipoPessoa , f.cnpj_cpf , f.InscricaoEstadual , "
    "f.Contato , f.CelularContato , f.RegimeTributario , f.Email , f.Endereco , f.Bairro , f.Cep , f.Complemento , "
    "f.Telefone , f.Fax , m.nome as mun_nome , m.uf as mun_uf , m.cep as mun_cep , m.CodigoIBGE as mun_cod_ibge "
    "FROM fornecedor f left join municipio m on m.CodMunicipio = f.CodMunicipio";
// CustoCompra is the constant 0: the column that mapaCustos names is present, and CustoNota
// becomes 0.
const char* const TDriverSeteSistemasODBC::SQLProdutos =
    "SELECT p.CodProduto, p.Nome, p.Descricao, p.CodUnidadeMedida, p.DataCadastro, p.CodFornecedorPadrao, "
    "p.PercentualComissao, p.CodGrupoTributacao, p.CodClasseProduto, p.CodCategoriaProduto, p.CodigoReferencia, "
    "p.CodigoOriginal, p.CodigoFabricante, p.CodigoFornecedor, p.DataUltimaVenda, p.PrecoVenda, p.MargemLucro, "
    "p.CustoMedio, p.ValorCustoReposicao, p.UltimoPrecoCompra, 0 AS CustoCompra, p.Ativo, p.MovimentaEstoque, "
    "p.Aplicacao, p.Endereco, p.ControlaLote, p.NCM, p.CodigoBarras1, p.CodGrupoProduto, s.SaldoAtual FROM Produto "
    "p LEFT JOIN SaldoEstoque s ON s.CodProduto = p.CodProduto WHERE s.CodLocalArmazenagem = 1";
const char* const TDriverSeteSistemasODBC::SQLClientes =
    "SELECT c.CodCliente , c.NomeFantasia , c.Nome , c.TipoPessoa , c.NomeFantasia , c.Endereco , c.Bairro , c.CEP "
    ", c.Numero , c.Complemento , c.Telefone , c.CNPJ_CPF , c.Contato , c.InscricaoEstadual , c.EMail , "
    "c.Observacao , c.DataNascimento , c.NomePai , c.NomeMae , c.Celular , c.Ativo , c.RG , c.OrgaoEmissorRG , "
    "c.UFOrgaoEmissorRG , c.Observacao , c.CodMunicipio , m.nome as mun_nome , m.uf as mun_uf , m.cep as mun_cep , "
    "m.CodigoIBGE as mun_cod_ibge FROM Cliente c left join municipio m on m.CodMunicipio = c.CodMunicipio";
// The observation keeps its own column name here; mapaReceber takes Observacao as well as the
// export's Obs.
const char* const TDriverSeteSistemasODBC::SQLReceber =
    "SELECT CodContaReceber , NumeroTitulo , CodCliente , Parcela , QuantidadeParcelas , DataEmissao , "
    "DataVencimento , DataRecebimento , Valor , ValorRecebido , SaldoReceber , ValorDocumento , Observacao FROM "
    "ContaReceber WHERE CodCliente > 0";
const char* const TDriverSeteSistemasODBC::SQLPagar =
    "SELECT CodContaPagar , Parcela , CodTipoTitulo , CodFornecedor , DataEmissao , DataVencimento , Valor , "
    "SaldoPagar , ValorPago , Observacao , Status , CodNatureza , NumeroDocumento , PercentualMulta , "
    "CodRenegociacaoContaPagar , Situacao , CodEmpresa FROM ContaPagar";
// CopiaPorSQL is given this text and a class name and nothing else, so the fixed group and user
// have to come as columns of the query.
const char* const TDriverSeteSistemasODBC::SQLSubGrupos =
    "SELECT Gru.CodGrupoProduto as IdSubGrupo, 1 AS IdGrupo, Gru.Nome as Descricao, 'IMPORTACAO' AS Usuario FROM "
    "GrupoProduto Gru ";

namespace {

using USeteSistemasODBC::TClienteSete;
using USeteSistemasODBC::TFornecedorSete;
using USeteSistemasODBC::TProdutoSete;

// The municipality joined to a supplier's row. A CodigoIBGE of 0 stands for no code.
struct TMunicipio {
    std::string Nome;
    std::string UF;
    std::string CEP;
    int CodigoIBGE = 0;
};

// Built on the first call and shared afterwards by the registration and by Cidade, so both use the
// same column names.
const TMapaLeitura<TMunicipio>& mapaMunicipio() {
    static const TMapaLeitura<TMunicipio> mapa{
        Campo("mun_nome", &TMunicipio::Nome, Aparado),
        Campo("mun_uf", &TMunicipio::UF, Aparado),
        Campo("mun_cep", &TMunicipio::CEP, SoDigitos),
        Campo("mun_cod_ibge", &TMunicipio::CodigoIBGE,
              [](std::string_view texto) { return URegrasLeitura::CodigoIBGE(texto, 0); }),
    };
    return mapa;
}

struct TCustosODBC {
    double Reposicao = 0;
    double Compra = 0;
    Currency Saldo;
};

double numero(const Variant& valor) { return Decimal(valor).ToDouble(); }

const TMapaLeitura<TCustosODBC>& mapaCustos() {
    static const TMapaLeitura<TCustosODBC> mapa{
        Campo("ValorCustoReposicao", &TCustosODBC::Reposicao, numero),
        Campo("CustoCompra", &TCustosODBC::Compra, numero),
        Campo("SaldoAtual", &TCustosODBC::Saldo, Decimal),
    };
    return mapa;
}

// Maps are registered by exact class, so each derived reader repeats those of its Sybase parent
// and then adds its own. Receivables and payables need nothing here: their readers are the Sybase
// classes themselves.
bool registraMapas() {
    USeteSistemasSybase::RegistraMapasDe(USeteSistemasSybase::TFornecedorSete::ClassInfo(),
                                         TFornecedorSete::ClassInfo());
    Registra(TFornecedorSete::ClassInfo(), mapaMunicipio());
    USeteSistemasSybase::RegistraMapasDe(USeteSistemasSybase::TProdutoSete::ClassInfo(), TProdutoSete::ClassInfo());
    Registra(TProdutoSete::ClassInfo(), mapaCustos());
    USeteSistemasSybase::RegistraMapasDe(USeteSistemasSybase::TClienteSete::ClassInfo(), TClienteSete::ClassInfo());
    return true;
}

// Runs during static initialisation, whose order between source files is not fixed.
// RegistraMapasDe still finds its list, because that list is a function static built on demand.
[[maybe_unused]] const bool kMapas = registraMapas();

}  // namespace

std::string NormalizaIESete(std::string_view inscricao, std::string_view uf) {
    std::string aparada = SysUtils::Trim(inscricao);
    // Tested before the validity check, as the word carries no number: " Isento " comes back as
    // "Isento".
    if (SysUtils::SameText(aparada, "isento") || SysUtils::SameText(aparada, "isenta")) {
        return aparada;
    }
    // ValidaIE answers with a text that is empty for a valid registration, hence the negated
    // empty().
    if (aparada.empty() || !DocumentosBR::ValidaIE(aparada, uf).empty()) {
        return {};
    }
    return OnlyNumbers(aparada);
}

TDriverSeteSistemasODBC::TDriverSeteSistemasODBC() = default;

TDriverSeteSistemasODBC::~TDriverSeteSistemasODBC() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // Only a plain pointer to what FConexao owns. FConexao is destroyed after this body but before
    // the base class, which must not find a dangling pointer.
    Conexao = nullptr;
}

void TDriverSeteSistemasODBC::Inicializar() {
    TCredenciaisODBC credenciais = UCredenciaisODBC::Atuais(Secao, CredenciaisSeteODBCPadrao);
    FConexao = ConexaoODBC(credenciais.DSN,
                           *TDatabaseConfig::Create("", "", credenciais.Usuario, credenciais.Senha));
    Conexao = FConexao.get();
    using namespace USeteSistemasODBC;
    // Receivables look their client up in the target, so the clients have to be imported before
    // them.
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorSete::ClassInfo(), SQLFornecedores},
        {TImportProdutos::ClassInfo(), TProdutoSete::ClassInfo(), SQLProdutos},
        {TImportClientes::ClassInfo(), TClienteSete::ClassInfo(), SQLClientes},
        {TImportReceber::ClassInfo(), TContaReceberSeteSistemas::ClassInfo(), SQLReceber},
        {TImportPagar::ClassInfo(), TContaPagarSeteSistemas::ClassInfo(), SQLPagar},
    };
    AdicionaImportacoes(importacoes);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverSeteSistemasODBC::CopiaSubGrupos, this);
}

void TDriverSeteSistemasODBC::CopiaSubGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLSubGrupos, "TEstSubGrupo");
}

namespace USeteSistemasODBC {

std::unique_ptr<TCidade> TFornecedorSete::Cidade(TMemDataSet& ds) {
    TMunicipio municipio;
    mapaMunicipio().Aplica(municipio, ds);
    std::unique_ptr<TCidade> cidade = CidadePorCodigoIBGE(municipio.CodigoIBGE);
    // An existing city is used as found. Without an IBGE code nothing is created, and the result
    // may have IdCidade 0.
    if (cidade->IdCidade != 0 || municipio.CodigoIBGE == 0) {
        return cidade;
    }
    // Saved at once, outside the supplier's own save: a second supplier of
    // the city finds it.
    auto nova = TCidade::Create();
    nova->Nome = municipio.Nome;
    nova->UF = municipio.UF;
    nova->CEP = municipio.CEP;
    nova->CodigoIBGE = municipio.CodigoIBGE;
    nova->Save();
    return nova;
}

// Replaces the Sybase version completely, because the stock column has another name here and there
// is one balance instead of two.
void TProdutoSete::CarregaCustosEEstoques(TMemDataSet& ds) {
    TCustosODBC custos;
    mapaCustos().Aplica(custos, ds);
    CustoReposicao = custos.Reposicao;
    CustoFabrica = 0;
    CustoNota = custos.Compra;
    // One balance feeds both stocks: a SaldoAtual of 12.5 gives 12.5 in Estoque and 12.5 in
    // EstoqueFiscal.
    Estoque = custos.Saldo;
    EstoqueFiscal = custos.Saldo;
}

// Called by the Sybase reader's LoadFromDataSet, with the state of the city it found for the
// client.
std::string TClienteSete::InscricaoEstadual(std::string_view inscricao, std::string_view uf) {
    return NormalizaIESete(inscricao, uf);
}

}  // namespace USeteSistemasODBC
