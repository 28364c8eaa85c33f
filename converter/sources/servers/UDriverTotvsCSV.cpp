/*
 * Turns eight semicolon-separated exports into ODBC text sources and ties each one to an import
 * routine. Inicializar walks the names in Nomes, and for each AbreArquivoCSV asks for the file,
 * has its section written to schema.ini, makes the data source and answers a connection. The
 * connections are kept in FConexoes at the index of their name, and the table of routines, readers
 * and queries is matched to them by that same index. The implementations hold plain pointers into
 * FConexoes, so they have to be dropped before it.
 */
#include "converter/sources/servers/UDriverTotvsCSV.h"

#include "converter/engine/DovODBC.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportReceber.h"
#include "converter/sources/servers/UArquivosCSV.h"
#include "converter/sources/servers/UClienteTotvs.h"
#include "converter/sources/servers/UContaPagarTotvs.h"
#include "converter/sources/servers/UContaReceberTotvs.h"
#include "converter/sources/servers/UFornecedorTotvs.h"
#include "converter/sources/servers/UImportProdutosTotvs.h"
#include "converter/sources/servers/UProdutoTotvs.h"
#include "platform/Exception.h"
#include "platform/SourceConnection.h"

#include <algorithm>

// A NULL CEP reads as 78580000 and a NULL CodMunSIAF as 8987. The readers have to use the aliases
// CEP2, CodIbge and DDDTelefone, since the computed columns carry no other name.
const char* const TDriverTotvsCSV::SQLClientes =
    "SELECT Codigo ,Nome ,NFantasia ,CNPJCPF ,FisicaJurid ,InsEstad ,Tipo ,Telefone2 ,CelContato ,Contato "
    ",DDD+Telefone as DDDTelefone ,Whatsapp ,EmailMarket ,Endereco ,Complemento ,Estado ,Municipio ,CdMunicipio "
    ",Bairro ,IIF(CEP IS NULL, '78580000', CEP) AS CEP2 ,EndCobranca ,CompEndCob ,BairroCobr ,CepdeCobr ,MunCobr "
    ",UfdeCobr ,Observacao ,DataNascto ,IIF(CodMunSIAF IS NULL, '8987', CodMunSIAF) AS CodIbge FROM Clientes.csv ";
const char* const TDriverTotvsCSV::SQLFornecedores =
    " SELECT Codigo, RazaoSocial, NFantasia, Endereco, Complemento, Bairro, Estado, CodigoIBGE, Municipio, CEP, "
    "Tipo, DDD + Telefone as Fone, CNPJCPF, InsEstad, InsMunicip, Contato, FAX, EmailpNf, Bloqueado FROM "
    "Fornecedores.csv";
const char* const TDriverTotvsCSV::SQLClasses = "SELECT * FROM Classe.csv ";
const char* const TDriverTotvsCSV::SQLGrupos = "SELECT * FROM Grupo.csv";
const char* const TDriverTotvsCSV::SQLSubGrupos = "SELECT * FROM Subgrupo.csv";
// DISTINCT folds only rows that agree in all fifteen columns: the same CodProduto with two values
// of Endereco still gives two rows.
const char* const TDriverTotvsCSV::SQLProdutos =
    "SELECT DISTINCT IdCategoria, Categoria, IdGrupo, Grupo, IdSubGrupo, SubGrupo, Finalidade, CodProduto, "
    "DescricaoProduto, Marca, CodNCM, Endereco, Peso, SldAtual, VlrUnitario FROM Produtos.csv";
const char* const TDriverTotvsCSV::SQLPagar =
    " SELECT Fornecedor, Numero, Vencto, Nome, VlrOrig, VlrSaldo, DDD+ Telefone as Fone FROM Contas_a_Pagar.csv";
const char* const TDriverTotvsCSV::SQLReceber =
    "SELECT Titulo, CodCliente, Cliente, Saldo, DataVencimento, Vendedor, Email FROM ContasaReceber.csv";

const std::vector<std::string>& TDriverTotvsCSV::Nomes() {
    // Each name serves as dialog title, file name, schema section and data source prefix, and its
    // position picks the row of the table in Inicializar. A changed name also needs the FROM of
    // its query changed.
    static const std::vector<std::string> nomes{"Clientes", "Fornecedores", "Classe",         "Grupo",
                                                "SubGrupo", "Produtos",     "Contas_a_Pagar", "ContasaReceber"};
    return nomes;
}

TDriverTotvsCSV::TDriverTotvsCSV() = default;

TDriverTotvsCSV::~TDriverTotvsCSV() {
    // The implementations point at the connections: they go first.
    Implementacoes.clear();
    // FConexoes frees its connections only after this body, and the base destructor runs later
    // still, so the base is left no pointer to a freed connection.
    Conexao = nullptr;
}

std::vector<std::string> TDriverTotvsCSV::NomesDoCabecalho(std::string_view cabecalho) {
    return UArquivosCSV::NomesDoCabecalho(cabecalho);
}

// For the name Grupo and the header "Codigo;Descricao" this gives [Grupo.csv], the four settings
// and two columns numbered 1 and 2. The closing line break keeps the next appended section off the
// last line.
std::string TDriverTotvsCSV::Secao(std::string_view nome, std::string_view cabecalho) {
    std::string secao = "[";
    secao.append(nome);
    secao += ".csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\nMaxScanRows=10\r\nCharacterSet=OEM\r\n";
    int numero = 0;
    for (const std::string& coluna : NomesDoCabecalho(cabecalho)) {
        // Declaring every column as text keeps the driver from guessing types out of the scanned
        // rows, so a code such as 00123 keeps its zeros.
        secao += UArquivosCSV::LinhaColuna(++numero, coluna, "Char Width 255");
    }
    secao += "\r\n";
    return secao;
}

void TDriverTotvsCSV::GravaSchema(const std::string& Arquivo, const std::string& Nome) {
    // The first line, without its line break.
    std::string cabecalho = UArquivosCSV::PrimeiraLinha(Arquivo);
    // A file with CR LF line ends can leave the CR behind the header. The empty test comes first
    // because back() on an empty string is undefined.
    if (!cabecalho.empty() && cabecalho.back() == '\r') {
        cabecalho.pop_back();
    }
    UArquivosCSV::AcrescentaArquivo(UArquivosCSV::CaminhoSchema(UArquivosCSV::PastaDoArquivo(Arquivo)),
                                    Secao(Nome, cabecalho));
}

void TDriverTotvsCSV::SelecionaArquivo(const std::string& Nome, std::string& Arquivo) {
    // The chosen file must bear this very name: the schema section and the query are built on
    // Nome, not on the path picked here.
    Arquivo = UArquivosCSV::PedeArquivo(*this, Nome, "Arquivo .csv|" + Nome + ".csv");
}

std::unique_ptr<TSourceConnection> TDriverTotvsCSV::AbreArquivoCSV(const std::string& Nome, TGravaSchema Grava) {
    std::string arquivo;
    // The section has to be in schema.ini before a query runs, since the text driver reads the
    // column definitions from there. The data source knows only the folder; the query's FROM names
    // the file.
    SelecionaArquivo(Nome, arquivo);
    (this->*Grava)(arquivo, Nome);
    CriaDSNTexto(Nome + "CSV", UArquivosCSV::PastaDoArquivo(arquivo));
    return ConexaoADO("Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + Nome + "CSV;");
}

void TDriverTotvsCSV::Inicializar() {
    FConexoes.clear();
    for (const std::string& nome : Nomes()) {
        // All files are opened before the first import is added, so an exception from a file
        // question leaves this loop with no import offered by this call.
        FConexoes.push_back(AbreArquivoCSV(nome, &TDriverTotvsCSV::GravaSchema));
    }
    struct TItem {
        TClasseRotina Rotina;
        TClasseLeitor Leitor;
        const char* SQL;
    };
    // The rows must follow the order of Nomes. Index 4, for example, is SubGrupo there and has to
    // be the sub-group routine, reader and query here.
    const TItem itens[] = {
        {TImportClientes::ClassInfo(), TClienteTotvs::ClassInfo(), SQLClientes},
        {TImportFornecedores::ClassInfo(), TFornecedorTotvs::ClassInfo(), SQLFornecedores},
        {TImportClasses::ClassInfo(), TClasseProdutoTotvs::ClassInfo(), SQLClasses},
        {TImportGrupos::ClassInfo(), TGrupoProdutoTotvs::ClassInfo(), SQLGrupos},
        {TImportSubGrupos::ClassInfo(), TSubGrupoProdutoTotvs::ClassInfo(), SQLSubGrupos},
        {TImportProdutosTotvs::ClassInfo(), TProdutoTotvs::ClassInfo(), SQLProdutos},
        {TImportPagar::ClassInfo(), TContaPagarTotvs::ClassInfo(), SQLPagar},
        {TImportReceber::ClassInfo(), TContaReceberTotvs::ClassInfo(), SQLReceber},
    };
    for (size_t i = 0; i < std::size(itens); ++i) {
        AdicionaImplementacao(itens[i].Rotina, itens[i].Leitor, FConexoes[i].get(), itens[i].SQL);
    }
}
