/*
 * Imports clients, suppliers, products and product compositions from CSV files whose column
 * layouts are fixed in the tables below. For each file, abre asks where it is, replaces the
 * schema.ini of that folder with the text built by TextoSchema, creates a data source and, when
 * asked to, connects. Inicializar does this for all the files and then binds each connection to a
 * reader class and a query. Before the products, two steps empty the target's sub-groups and
 * classes and refill them from constant tables. FConexoes owns the connections and the
 * implementations borrow them.
 */
#include "converter/sources/servers/UDriverWebMais.h"

#include "converter/engine/DovODBC.h"
#include "converter/engine/UClasseProdutoVorn.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/sources/servers/UClienteWebMais.h"
#include "converter/sources/servers/UComposicaoProdutoWebMais.h"
#include "converter/sources/servers/UFornecedorWebMais.h"
#include "converter/sources/servers/UProdutoWebMais.h"
#include "domain/masterdata/USubGrupoProduto.h"
#include "foundation/DovFirebird.h"
#include "platform/Exception.h"
#include "platform/SafeFile.h"
#include "platform/SourceConnection.h"
#include "platform/Win1252.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace fs = std::filesystem;
using UDriverWebMais::TColunaWebMais;

const char* const TDriverWebMais::Filtro = "Arquivo .csv|*.csv";
// The table names in these queries have to match the section names that the GravaSchema methods
// write, or the layout would not apply to the file being read.
const char* const TDriverWebMais::SQLClientes = "SELECT * FROM Cliente.csv";
const char* const TDriverWebMais::SQLFornecedores = "SELECT * FROM Fornecedor.csv ";
const char* const TDriverWebMais::SQLProdutos = "SELECT * FROM Produto.csv";
const char* const TDriverWebMais::SQLComposicao = "SELECT * FROM Engenharia.csv ";

namespace {

// The export's layouts, column by column.
constexpr TColunaWebMais kCliente[] = {
    {"ID", "Integer"},
    {"CODIGO", "Integer"},
    {"CNPJ/CPF", "Char Width 255"},
    {"RazaoSocial", "Char Width 255"},
    {"NomeFantasia", "Char Width 255"},
    {"InscricaoEstadual", "Char Width 255"},
    {"Telefone", "Char Width 255"},
    {"E-mail", "Char Width 255"},
    {"Inativo", "Char Width 255"},
    {"InscricaoMunicipal", "Char Width 255"},
    {"Inscricaoprodutorrural", "Char Width 255"},
    {"Suframa", "Char Width 255"},
    {"RG", "Char Width 255"},
    {"Contato", "Char Width 255"},
    {"Celular", "Char Width 255"},
    {"Fax", "Char Width 255"},
    {"Site", "Char Width 255"},
    {"MSN/Skype", "Char Width 255"},
    {"Datacadastro", "Date"},
    {"CEP", "Char Width 255"},
    {"Endereco", "Char Width 255"},
    {"Numero", "Integer"},
    {"Complemento", "Char Width 255"},
    {"Bairro", "Char Width 255"},
    {"Pais", "Char Width 255"},
    {"UF", "Char Width 255"},
    {"Cidade", "Char Width 255"},
    {"Representante", "Integer"},
    {"Responsavel", "Integer"},
    {"Regiao", "Char Width 255"},
    {"Tab.Preco", "Integer"},
    {"SegmentoComercial", "Integer"},
    {"Tipodeoperacao", "Char Width 255"},
    {"RegimeTributario", "Char Width 255"},
    {"ParticipaLeadTime", "Char Width 255"},
    {"ParticipadoRelacCli", "Char Width 255"},
    {"DataNascimento", "Char Width 255"},
    {"Comprador", "Char Width 255"},
    {"E-mailComprador", "Char Width 255"},
    {"CEP", "Char Width 255"},
    {"Endereco", "Char Width 255"},
    {"Numero", "Integer"},
    {"Complemento", "Char Width 255"},
    {"Bairro", "Char Width 255"},
    {"Pais", "Char Width 255"},
    {"UF", "Char Width 255"},
    {"Cidade", "Char Width 255"},
    {"Telefone", "Char Width 255"},
    {"ContatoE-mailCEP", "Char Width 255"},
    {"Endereco", "Char Width 255"},
    {"Numero", "Char Width 255"},
    {"ComplementoBairro", "Char Width 255"},
    {"Pais", "Integer"},
    {"UF", "Char Width 255"},
    {"Cidade", "Char Width 255"},
    {"Telefone", "Char Width 255"},
    {"Contato", "Char Width 255"},
    {"E-mailCEP", "Char Width 255"},
    {"Endereco", "Char Width 255"},
    {"Numero", "Char Width 255"},
    {"ComplementoBairro", "Char Width 255"},
    {"Pais", "Char Width 255"},
    {"UF", "Char Width 255"},
    {"Cidade", "Integer"},
    {"Telefone", "Char Width 255"},
    {"Contato", "Char Width 255"},
    {"E-mail", "Char Width 255"},
    {"Contacontabil", "Char Width 255"},
    {"Segmentocontabil", "Char Width 255"},
    {"SegmentoAuxiliar", "Char Width 255"},
    {"GerarS.T/Dif.Aliq.", "Char Width 255"},
    {"GerarORS.T/Dif.Aliq.", "Char Width 255"},
    {"Mot.Desoneracao", "Char Width 255"},
    {"SubtrairVlr.ICMSDes.TotalNF", "Integer"},
    {"DesconsiderarCFOPCompl.Adq.S.T", "Integer"},
    {"SubtrairVlr.DesoneradonoICMSSTE", "Char Width 255"},
    {"ICMS", "Char Width 255"},
    {"ICMSSTMédia", "Char Width 255"},
    {"DiferimentoICMS", "Char Width 255"},
    {"Calc.ICMS", "Char Width 255"},
    {"ContribuintedoICMS", "Char Width 255"},
    {"Consumidor(S/N)", "Char Width 255"},
    {"RegimeEspecialdoIPI", "Integer"},
    {"SituacaoTributariadoIPI", "Integer"},
    {"Enquad.LegalIPI", "Integer"},
    {"Obs.Fiscal", "Char Width 255"},
    {"Tipocobranca", "Char Width 255"},
    {"Portador", "Char Width 255"},
    {"Cond.Pagto", "Char Width 255"},
    {"Venc.Fixo(S/N)", "Char Width 255"},
    {"Dia", "Char Width 255"},
    {"MêsVenc.", "Char Width 255"},
    {"Desc.Boleto", "Char Width 255"},
    {"Desc.Comercial", "Char Width 255"},
    {"LimiteCrédito/R$", "Char Width 255"},
    {"GerarpagamentoGNRE(S/N)", "Char Width 255"},
    {"Coment.Pedido", "Char Width 255"},
    {"Coment.Sol.Producao", "Char Width 255"},
};
// All the columns are declared as text here, codes and numbers included, so turning them into
// numbers is left to whoever reads the rows.
constexpr TColunaWebMais kFornecedor[] = {
    {"ID", "Char Width 255"},
    {"Codigo", "Char Width 255"},
    {"CNPJ/CPF", "Char Width 255"},
    {"RazaoSocial", "Char Width 255"},
    {"Nomefantasia", "Char Width 255"},
    {"IE", "Char Width 255"},
    {"RG", "Char Width 255"},
    {"IM", "Char Width 255"},
    {"Insc.ProdutorRural", "Char Width 255"},
    {"Suframa", "Char Width 255"},
    {"IdentEstrangeiro", "Char Width 255"},
    {"CEP", "Char Width 255"},
    {"Endereco", "Char Width 255"},
    {"Numero", "Char Width 255"},
    {"Complemento", "Char Width 255"},
    {"Bairro", "Char Width 255"},
    {"Pais", "Char Width 255"},
    {"UF", "Char Width 255"},
    {"Cidade", "Char Width 255"},
    {"Inativo", "Char Width 255"},
    {"PessoaContato", "Char Width 255"},
    {"Telefone", "Char Width 255"},
    {"Fax", "Char Width 255"},
    {"Celular", "Char Width 255"},
    {"Email", "Char Width 255"},
    {"Site", "Char Width 255"},
    {"MSN/Skype", "Char Width 255"},
    {"Grupodefornecedor", "Char Width 255"},
    {"Subgrupfornecedor", "Char Width 255"},
    {"ParticipaPrazoMedio", "Char Width 255"},
    {"Adiantamento", "Char Width 255"},
    {"NDepIRRFRPA", "Char Width 255"},
    {"CondicaoPagtoPadrao", "Char Width 255"},
    {"Tabeladeprecopadrao", "Char Width 255"},
    {"PortadorPadrao", "Char Width 255"},
    {"Tipodecobranca", "Char Width 255"},
    {"Regimetributario", "Char Width 255"},
    {"CFOPNF-e", "Char Width 255"},
    {"ObsPadrao", "Char Width 255"},
};
// ID, CodigoProduto, CodigoOrigem and CodigoGrupo are integers and the rest is text. Weights,
// volumes and stock limits therefore arrive as text, just like the sub-group code.
constexpr TColunaWebMais kProduto[] = {
    {"ID", "Integer"},
    {"CodigoProduto", "Integer"},
    {"Descricao", "Char Width 255"},
    {"TipoProduto", "Char Width 255"},
    {"CodigoOrigem", "Integer"},
    {"CodUnidMedida", "Char Width 255"},
    {"Referencia", "Char Width 255"},
    {"CodigoGrupo", "Integer"},
    {"CodigoSub-grupo", "Char Width 255"},
    {"CodigoLinha", "Char Width 255"},
    {"CodigoClass.Fiscal", "Char Width 255"},
    {"QtdeVolume", "Char Width 255"},
    {"PesoBruto", "Char Width 255"},
    {"PesoLiquido", "Char Width 255"},
    {"Inativo", "Char Width 255"},
    {"Mov.Estoque", "Char Width 255"},
    {"ControlaLote", "Char Width 255"},
    {"EnvianoXMLdaNFe", "Char Width 255"},
    {"Mov.EstoqueInsumos/Eng.", "Char Width 255"},
    {"EstoqueMinimo", "Char Width 255"},
    {"EstoqueMaximo", "Char Width 255"},
    {"EstoqueSeguranca", "Char Width 255"},
    {"LoteMinimo", "Char Width 255"},
    {"CargaMaxima", "Char Width 255"},
    {"MultiplodeCompra", "Char Width 255"},
    {"CodigoSetorEstoque", "Char Width 255"},
    {"CodigoDeposito", "Char Width 255"},
    {"CodLocalizacao", "Char Width 255"},
    {"CodGrupodeServicoNacional", "Char Width 255"},
    {"CodServicoMunicipal", "Char Width 255"},
    {"CodElementodeCusto", "Char Width 255"},
    {"CodCentrodeCusto", "Char Width 255"},
    {"ContaContabil", "Char Width 255"},
    {"CodigoSituacaoTrib.ICMS", "Char Width 255"},
    {"FCIpadrao", "Char Width 255"},
    {"Adq.S.T.", "Char Width 255"},
    {"Adq.S.T.CodigoObs.Fiscal", "Char Width 255"},
    {"Cod.Anvisa", "Char Width 255"},
    {"Isento", "Char Width 255"},
    {"MotivoIsencao", "Char Width 255"},
    {"PrecoMax.Consumidor", "Char Width 255"},
    {"DescricaoApropriada", "Char Width 255"},
    {"CodigodeBarra", "Char Width 255"},
    {"EnviaCodigoXMLdaNfe", "Char Width 255"},
    {"CodigoGTIN", "Char Width 255"},
    {"EnviaCodGTINnoXMLdaNfe", "Char Width 255"},
    {"CodigoCategoria", "Char Width 255"},
    {"CodigoMarca", "Char Width 255"},
    {"CodigoEspecie", "Char Width 255"},
    {"CodigoEmbalagem", "Char Width 255"},
};
// The product code is an integer and the two prices and the commission are floats, while Data is
// left as text.
constexpr TColunaWebMais kTabelaPreco[] = {
    {"ID", "Char Width 255"},
    {"Codigo", "Char Width 255"},
    {"IDitem", "Char Width 255"},
    {"Codigoproduto", "Integer"},
    {"ForcadeVenda", "Char Width 255"},
    {"PrecoUnitMax", "Float"},
    {"PrecoUnitMin", "Float"},
    {"Comissao", "Float"},
    {"Data", "Char Width 255"},
    {"Inativo", "Char Width 255"},
};
// Each row ties a product to one of its inputs by two integer codes, with the quantities as
// floats. The text columns are declared much narrower than in the other layouts, from 2 to 25
// characters.
constexpr TColunaWebMais kEngenharia[] = {
    {"TipoRegistro", "Char Width 3"},
    {"CodigoProdutoEngenharia", "Integer"},
    {"CodigoProdutoInsumo", "Integer"},
    {"Posicao", "Integer"},
    {"Qtde", "Float"},
    {"SobreopesoLiq", "Float"},
    {"PerdaPadrao", "Float"},
    {"TipodePeca", "Char Width 25"},
    {"Comentario", "Char Width 25"},
    {"CustoFixo", "Char Width 2"},
};

// The sub-groups of group 1 and the classes the WebMais product types
// stand for.
constexpr std::pair<int, std::string_view> kSubGrupos[] = {
    {1, "PRODUTO DE VENDA"},        {2, "MATERIA-PRIMA"},          {3, "EMBALAGEM"},
    {4, "MAO DE OBRA"},             {5, "MATERIAL ADMINISTRATIVO"}, {6, "MAQUINA E EQUIPAMENTOS"},
    {7, "MATERIAL DE MANUTENÇÃO"},  {8, "PRODUTO EM ELABORACAO"},   {9, "MATERIAL DE USO E CONSUMO"},
    {10, "FRETE/TRANSPORTES"},
};
// The numbering is separate from that of kSubGrupos: EMBALAGEM is sub-group 3 but class 8, so an
// id from one table must not be used with the other.
constexpr std::pair<int, std::string_view> kClasses[] = {
    {1, "PRODUTO ACABADO"}, {2, "MERCADORIA PARA REVENDA"}, {3, "SERVICOS"},
    {4, "MATERIA PRIMA"},   {5, "PRODUTO INTERMEDIARIO (FORMULA)"}, {6, "INSUMOS"},
    {7, "MATERIAL DE USO E CONSUMO"}, {8, "EMBALAGEM"}, {9, "ATIVO IMOBILIZADO"},
};

// Replaces the folder's schema.ini with the text (Windows-1252, as the
// text driver reads schema.ini), whole and never through a link or into
// another user's file (SafeFile).
void substituiSchema(const std::string& pasta, const std::string& texto) {
    // The folder must already end in a slash, because the file name is simply appended. The
    // conversion matters for accented column names such as "ICMSSTMédia", where the é takes two
    // bytes in UTF-8 and one in Windows-1252.
    SafeFile::Replace(pasta + "schema.ini", Win1252::FromUtf8(texto));
}

}  // namespace

namespace UDriverWebMais {

// These views point at constant arrays that last as long as the program, so a caller may keep them
// without copying.
std::span<const TColunaWebMais> ColunasCliente() { return kCliente; }
std::span<const TColunaWebMais> ColunasFornecedor() { return kFornecedor; }
std::span<const TColunaWebMais> ColunasProduto() { return kProduto; }
std::span<const TColunaWebMais> ColunasTabelaPreco() { return kTabelaPreco; }
std::span<const TColunaWebMais> ColunasEngenharia() { return kEngenharia; }

// Builds the whole text of a schema.ini: a section for the given file with one ColN line per
// column, then a second section named after schema.ini itself.
std::string TextoSchema(std::string_view arquivo, std::span<const TColunaWebMais> colunas) {
    // The first line of the CSV is declared as a header and the fields as separated by semicolons.
    // Lines end in CR LF throughout.
    std::string texto = "[" + std::string(arquivo) + "]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\n"
                        "MaxScanRows=1556\r\nCharacterSet=OEM\r\n";
    // A column is identified by its position, not by its name: kCliente repeats names such as CEP,
    // Endereco and Telefone. Adding or removing an entry in the middle of a layout renumbers
    // everything after it.
    for (size_t i = 0; i < colunas.size(); ++i) {
        // Numbers start at 1: the first entry of kEngenharia gives "Col1=TipoRegistro Char Width
        // 3" and the second "Col2=CodigoProdutoEngenharia Integer".
        texto += "Col" + std::to_string(i + 1) + "=" + std::string(colunas[i].Nome) + " " +
                 std::string(colunas[i].Tipo) + "\r\n";
    }
    // This section differs from the first one: it is separated by commas and has no header line.
    texto += "[schema.ini]\r\nColNameHeader=False\r\nFormat=CSVDelimited\r\nMaxScanRows=1556\r\nCharacterSet=OEM\r\n";
    return texto;
}

}  // namespace UDriverWebMais

TDriverWebMais::TDriverWebMais() = default;

TDriverWebMais::~TDriverWebMais() {
    // The implementations point at the connections: they go first.
    Implementacoes.clear();
    // The connections in FConexoes are freed after this body and before the base class is
    // destroyed, so the base's plain pointer is cleared here.
    Conexao = nullptr;
}

void TDriverWebMais::SelecionaArquivo(std::string& Arquivo) {
    // With an error code passed in, a current folder that cannot be read gives an empty path
    // instead of an exception, and the question is still asked.
    std::error_code erro;
    std::string atual = fs::current_path(erro).string();
    // The title is empty, so it is the order of the calls in Inicializar that decides which file
    // each question is about.
    std::optional<std::string> escolhido = Perguntas().PedeArquivo({"", atual, Filtro});
    // No answer and an empty answer are treated alike. Arquivo is assigned after this check, so it
    // keeps its old value when the exception is raised.
    if (!escolhido || escolhido->empty()) {
        throw EDriverInitializationError("Arquivo não informado");
    }
    Arquivo = *escolhido;
}

// The five GravaSchema methods differ in the file name and the layout they pass on. Since abre
// takes them as plain function pointers, they have to stay static and keep this signature.
void TDriverWebMais::GravaSchemaClientes(const std::string& Pasta) {
    substituiSchema(Pasta, UDriverWebMais::TextoSchema("Cliente.csv", kCliente));
}
void TDriverWebMais::GravaSchemaFornecedores(const std::string& Pasta) {
    substituiSchema(Pasta, UDriverWebMais::TextoSchema("Fornecedor.csv", kFornecedor));
}
void TDriverWebMais::GravaSchemaProdutos(const std::string& Pasta) {
    substituiSchema(Pasta, UDriverWebMais::TextoSchema("Produto.csv", kProduto));
}
void TDriverWebMais::GravaSchemaTabelaPreco(const std::string& Pasta) {
    substituiSchema(Pasta, UDriverWebMais::TextoSchema("TabelaDePreco.csv", kTabelaPreco));
}
void TDriverWebMais::GravaSchemaEngenharia(const std::string& Pasta) {
    substituiSchema(Pasta, UDriverWebMais::TextoSchema("Engenharia.csv", kEngenharia));
}

// Carries one file from the question to an open connection. Only the folder of the answer is used:
// the file name that counts is the one in the schema section and in the query. The result is null
// when conecta is false; otherwise FConexoes owns the connection and the caller must not delete
// it.
TSourceConnection* TDriverWebMais::abre(void (*gravaSchema)(const std::string&), const std::string& dsn,
                                        bool conecta) {
    std::string arquivo;
    SelecionaArquivo(arquivo);
    std::error_code erro;
    std::string pasta = fs::absolute(arquivo, erro).parent_path().string();
    // substituiSchema appends the file name directly, so "/dados" must become "/dados/"; the root
    // "/" already ends in a slash and is left alone.
    if (pasta.empty() || pasta.back() != '/') {
        pasta += '/';
    }
    // The layout is written before the data source and the connection are made, so that it is in
    // the folder when the text driver looks for it.
    gravaSchema(pasta);
    CriaDSNTexto(dsn, pasta);
    // By this point the question has been asked, the schema written and the data source created;
    // the flag skips the connection alone.
    if (!conecta) {
        return nullptr;
    }
    FConexoes.push_back(ConexaoADO("Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + dsn + ";"));
    // Later calls may make the vector grow, but that moves the owning pointers and not the
    // connections, so addresses already returned stay valid.
    return FConexoes.back().get();
}

void TDriverWebMais::CriaSubGrupoWebMais(int Id, const std::string& Descricao) {
    auto subGrupo = TSubGrupoProduto::Create();
    // The parent group is fixed at 1, so the ids in kSubGrupos need to be unique among themselves.
    subGrupo->DefineIdGrupo(1);
    subGrupo->IdSubGrupo = Id;
    subGrupo->Descricao = Descricao;
    subGrupo->Save();
}

void TDriverWebMais::CriaClasseWebMais(int Id, const std::string& Descricao) {
    auto classe = UClasseProdutoVorn::TClasseProduto::Create();
    classe->IdClasse = Id;
    classe->Descricao = Descricao;
    classe->Save();
}

// Makes the target's sub-groups exactly the ten of kSubGrupos. The source connection is not
// needed, as the data is constant.
void TDriverWebMais::PreparaSubGrupos(TSourceConnection*, TSQLConnection* Destino) {
    // There is no WHERE, so sub-groups of other groups are deleted as well. Emptying the table
    // first also lets the step run again without meeting its own ids from the previous run.
    Destino->ExecuteDirect("DELETE FROM TESTSUBGRUPO");
    for (const auto& [id, descricao] : kSubGrupos) {
        CriaSubGrupoWebMais(id, std::string(descricao));
    }
}

// Does for the classes what PreparaSubGrupos does for the sub-groups: whatever the table held is
// deleted, then the nine entries of kClasses are saved under their fixed ids.
void TDriverWebMais::PreparaClasses(TSourceConnection*, TSQLConnection* Destino) {
    Destino->ExecuteDirect("DELETE FROM TESTCLASSE");
    for (const auto& [id, descricao] : kClasses) {
        CriaClasseWebMais(id, std::string(descricao));
    }
}

// Asks for five files in a fixed order: clients, suppliers, products, price table and composition.
// Everything is opened before the first import is registered, so a cancelled question, even the
// one for the price table, ends the start with no import offered. Connections opened until then
// remain in FConexoes until the driver is destroyed.
void TDriverWebMais::Inicializar() {
    TSourceConnection* clientes = abre(&GravaSchemaClientes, "ClienteCSV", true);
    TSourceConnection* fornecedores = abre(&GravaSchemaFornecedores, "FornecedorCSV", true);
    TSourceConnection* produtos = abre(&GravaSchemaProdutos, "ProdutoCSV", true);
    // Described for the text driver; nothing imports it.
    abre(&GravaSchemaTabelaPreco, "TabelaDePrecoCSV", false);
    TSourceConnection* composicao = abre(&GravaSchemaEngenharia, "ComposicaoCSV", true);
    AdicionaImplementacao(TImportClientes::ClassInfo(), TClienteWebMais::ClassInfo(), clientes, SQLClientes);
    AdicionaImplementacao(TImportFornecedores::ClassInfo(), TFornecedorWebMais::ClassInfo(), fornecedores,
                          SQLFornecedores);
    AdicionaImplementacao(TImportProdutos::ClassInfo(), TProdutoWebMais::ClassInfo(), produtos, SQLProdutos);
    // The composition has a connection and a data source of its own, separate from those of the
    // products its rows refer to by code.
    AdicionaImplementacao(TImportComposicaoProdutos::ClassInfo(), TComposicaoProdutoWebMais::ClassInfo(), composicao,
                          SQLComposicao);
    // Both steps hang on the products' import, so importing clients or suppliers alone does not
    // empty the sub-groups and classes.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverWebMais::PreparaSubGrupos, this);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverWebMais::PreparaClasses, this);
}
