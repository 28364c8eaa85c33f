/*
 * Reads a MySQL database into the target's records through maps that pair a source column with a
 * field or setter and a conversion. Inicializar gathers the settings, asks for the password only
 * when none is known, makes the connection and ties five import routines to their readers and
 * queries. A reader's CarregaOrigem or LoadFromDataSet then applies its maps to the row and sets
 * the fixed values. The same maps are registered under the reader classes during static
 * initialization. Column names in the queries and the maps must therefore agree.
 */
#include "converter/sources/servers/UDriverUniCheff.h"

#include "converter/engine/UConfig.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UPadroesLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UCamposProdutoCSV.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/DataSet.h"
#include "platform/IniFile.h"
#include "platform/SecretStore.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;
using TProdutoVorn = UProdutoVorn::TProduto;

// Le starts from a copy of this, so a change made here counts from the next read of the settings
// and does not touch a connection already made.
TConexaoUniCheff ConexaoUniCheffPadrao;

namespace UConexaoUniCheff {

// Each ReadString is given the current value as its default, so a missing key keeps what the
// defaults hold. An ini file with only Servidor still yields the bank "unicheff" and the user
// "root", unless the process-wide defaults were changed.
TConexaoUniCheff Le(const TIniFile* ini, ISecretStore& store) {
    TConexaoUniCheff conexao = ConexaoUniCheffPadrao;
    if (ini != nullptr) {
        conexao.Servidor = ini->ReadString("UniCheff", "Servidor", conexao.Servidor);
        conexao.Banco = ini->ReadString("UniCheff", "BancoDeDados", conexao.Banco);
        conexao.Usuario = ini->ReadString("UniCheff", "Usuario", conexao.Usuario);
    }
    if (std::optional<std::string> guardada = store.Lookup(TDriverUniCheff::Secao)) {
        conexao.Senha = *guardada;
    } else if (ini != nullptr && ini->ValueExists("UniCheff", "Senha")) {
        // ValueExists tells a missing key from an empty one. A line "Senha=" makes the password
        // known and empty, so Inicializar does not ask; without the key Senha stays as the
        // defaults left it.
        conexao.Senha = ini->ReadString("UniCheff", "Senha", "");
    }
    return conexao;
}

TConexaoUniCheff Atuais() {
    // With no configuration loaded, the defaults and the secret store are the only sources.
    return Le(Configuracao != nullptr ? Configuracao->Ini.get() : nullptr, UserSecretStore());
}

}  // namespace UConexaoUniCheff

// Le spells the ini section out as a literal, so a change here needs the same change there.
const char* const TDriverUniCheff::Secao = "UniCheff";
const char* const TDriverUniCheff::SQLMarcas = "SELECT ID, Descricao FROM marca_produtos";
// The list starts from the products: a group that no product uses is not read, and a number
// missing from grupo_produtos still comes out. Products in a group 7 without a row there give one
// row with id 7 and GERAL. Both the group and the sub-group import run this query.
const char* const TDriverUniCheff::SQLGrupos =
    "select distinct p.grupo as id, ifnull(g.descricao, 'GERAL') as descricao from produtos p left join "
    "grupo_produtos g on (g.id=p.grupo) order by p.grupo";
const char* const TDriverUniCheff::SQLProdutos =
    "SELECT ID, Descricao, Unidade, Grupo, Marca, DataCadastro, ProdutoAtivo, ConsistePorcao, PrecoVenda, "
    "PrecoCompra, PizzaBIG, PizzaGrande, PizzaMedia, PizzaPequena, PizzaBrotinho, PorcaoInteira, PorcaoMeia, "
    "TamanhoGrande, TamanhoMedio, TamanhoPequeno, Estoque, PermiteDsctProduto, PizzaGigante, "
    "PermiteAlterarPrecoProduto, CobrarServicoProduto, GerarComissao, RegraTributaria, CodigoNCM, ImprimirFicha, "
    "EstoqueMinimo, TamanhoPP, TamanhoExtraGrande, ControlaPesoBalanca, PrecoCusto FROM produtos";
const char* const TDriverUniCheff::SQLClientes =
    "SELECT ID, Nome, Fantasia, CPF, RG, DataCad, DataNasc, Endereco, Bairro, CEP, Cidade, Perimetro, Contato, "
    "Sexo, Telefone, Celular, Email, TipoCliente, Numero, Referencia, Bloqueado, TaxaEntrega FROM clientes";

namespace {

// --- brands, groups and sub-groups --------------------------------------------

const TMapaLeitura<TMarcaProdutoUniCheff>& mapaMarca() {
    using M = UMarcaVorn::TMarca;
    // As local statics, this map and the ones below are built on their first call, so
    // registraMapas can use them during static initialization, and they then last for the rest of
    // the program.
    static const TMapaLeitura<TMarcaProdutoUniCheff> mapa{
        Campo("ID", &M::IdMarca, Inteiro),
        Campo("Descricao", &M::Descricao, Texto),
    };
    return mapa;
}

const TMapaLeitura<TGrupoProdutoUnicheff>& mapaGrupo() {
    using G = UGrupoProdutoVorn::TGrupo;
    static const TMapaLeitura<TGrupoProdutoUnicheff> mapa{
        Campo("id", &G::IdGrupo, Inteiro),
        Campo("descricao", &G::Descricao, Texto),
    };
    return mapa;
}

// One column fills both numbers: id 7 becomes sub-group 7 of group 7. The product map relies on
// this when it stores Grupo as the sub-group.
void grupoESubGrupo(UGrupoProdutoVorn::TSubGrupo& subGrupo, int id) {
    subGrupo.IdGrupo = id;
    subGrupo.IdSubGrupo = id;
}

const TMapaLeitura<TSubGrupoProdutoUnicheff>& mapaSubGrupo() {
    using S = UGrupoProdutoVorn::TSubGrupo;
    static const TMapaLeitura<TSubGrupoProdutoUnicheff> mapa{
        Campo("id", &grupoESubGrupo, Inteiro),
        Campo("descricao", &S::Descricao, Texto),
    };
    return mapa;
}

// --- products ------------------------------------------------------------------

// The id is the product's, its reference and the seed of its barcode.
void id(TProdutoVorn& produto, int id) {
    // Id 42 gives product 42 with reference "42" and a barcode made from that same text. Since
    // nothing else goes into the barcode, changing its seed would break the match with products of
    // an earlier run.
    std::string texto = SysUtils::IntToStr(id);
    produto.SetIdProduto(id);
    produto.CodReferencia = texto;
    produto.SetCodBarras(GeraCodigoBarrasInterno(texto));
}

void unidade(TProdutoVorn& produto, std::string texto) { produto.SetUnidade(MontaUndMedida(texto, 1)); }

void descricao(TProdutoVorn& produto, std::string texto) { produto.SetDescricao(SysUtils::Trim(texto)); }

const TMapaLeitura<TProdutoUnicheff>& mapaProduto() {
    using namespace UValoresServidor;
    // Grupo goes to IdSubGrupo, which works because each sub-group bears its group's number. The
    // replacement cost comes from PrecoCusto, not from PrecoCompra, which the query also selects.
    static const TMapaLeitura<TProdutoUnicheff> mapa{
        Campo("ID", &id, Inteiro),
        Campo("Descricao", &descricao, Texto),
        Campo("Unidade", &unidade, Texto),
        Campo("CodigoNCM", &UCamposProdutoCSV::CodigoNCM, Texto),
        Campo("DataCadastro", &TProdutoVorn::DataCadastro, Data),
        Campo("Grupo", &TProdutoVorn::IdSubGrupo, Inteiro),
        Campo("Marca", &TProdutoVorn::IdMarca, Inteiro),
        Campo("PrecoVenda", &PrecoVenda, Moeda),
        Campo("PrecoCusto", &CustoReposicao, Moeda),
    };
    return mapa;
}

// --- clients ---------------------------------------------------------------------

const TMapaLeitura<TClienteUnicheff>& mapaCliente() {
    using C = ::TCliente;
    // The source ID becomes the registration number and not the target's key. CPFCNPJ has to be
    // filled by this map before EhPessoaFisica is asked.
    static const TMapaLeitura<TClienteUnicheff> mapa{
        Campo("ID", &C::Matricula, Texto),
        Campo("CPF", &C::CPFCNPJ, SoDigitos),
        Campo("RG", &C::RG, UValoresServidor::Identidade),
        Campo("Nome", &C::Nome, UValoresServidor::NomeOuNaoInformado),
        Campo("Fantasia", &C::Fantasia, MaiusculaSemAcentoAparado),
        Campo("DataCad", &C::DataCadastro, Data),
    };
    return mapa;
}

// The contact, the natural-person data and the address are objects of their own, so each has its
// own map, though all of them read the same client row.
const TMapaLeitura<TContato>& mapaContato() {
    static const TMapaLeitura<TContato> mapa{
        Campo("Contato", &TContato::Nome, Texto),
        Campo("Telefone", &TContato::FoneResidencial, SoDigitos),
    };
    return mapa;
}

const TMapaLeitura<TPessoaFisica>& mapaPessoaFisica() {
    static const TMapaLeitura<TPessoaFisica> mapa{Campo("DataNasc", &TPessoaFisica::Nascimento, Data)};
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("Endereco", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("Referencia", &TEndereco::Complemento, Texto),
        Campo("Bairro", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("CEP", &TEndereco::CEP, SoDigitos),
        Campo("Numero", &TEndereco::Numero, Texto),
    };
    return mapa;
}

// Run by the initializer of kMapas; the result exists only to give that constant a value. A reader
// added to this driver needs its map registered here as well as applied in its load method.
bool registraMapas() {
    Registra(TMarcaProdutoUniCheff::ClassInfo(), mapaMarca());
    Registra(TGrupoProdutoUnicheff::ClassInfo(), mapaGrupo());
    Registra(TSubGrupoProdutoUnicheff::ClassInfo(), mapaSubGrupo());
    Registra(TProdutoUnicheff::ClassInfo(), mapaProduto());
    // Four maps go under the one client class, because one row of the client query feeds all four
    // objects.
    Registra(TClienteUnicheff::ClassInfo(), mapaCliente());
    Registra(TClienteUnicheff::ClassInfo(), mapaContato());
    Registra(TClienteUnicheff::ClassInfo(), mapaPessoaFisica());
    Registra(TClienteUnicheff::ClassInfo(), mapaEndereco());
    return true;
}

// Every map is found when an import with its reader is opened.
[[maybe_unused]] const bool kMapas = registraMapas();

}  // namespace

// Defined here, where TSourceConnection is a complete type: the header only declares it, and the
// unique_ptr member needs its destructor.
TDriverUniCheff::TDriverUniCheff() = default;

TDriverUniCheff::~TDriverUniCheff() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao is freed after this body but before the base destructor, which would otherwise be
    // left with a pointer to a freed connection.
    Conexao = nullptr;
}

void TDriverUniCheff::Inicializar() {
    // A local copy: a password typed below goes into this copy and the secret store, not into the
    // process-wide defaults.
    TConexaoUniCheff conexao = UConexaoUniCheff::Atuais();
    // Without a server the client would try the local socket: a server
    // other than the one meant.
    if (SysUtils::Trim(conexao.Servidor).empty()) {
        throw EDriverInitializationError(
            "O servidor do UniCheff não está configurado: informe [UniCheff] Servidor no arquivo ini do Veredor");
    }
    // The test is for a missing password, not for an empty one: an empty password that is known is
    // used as it is. PedeSenha answers no value when none was given, and that ends the import
    // setup.
    if (!conexao.Senha) {
        conexao.Senha = PedeSenha(Secao);
        if (!conexao.Senha) {
            throw EDriverInitializationError("A senha da conexão com o UniCheff não foi informada");
        }
        // Kept as the connection dialog keeps the others': an empty one as
        // none; where no store runs it is asked again next time.
        ISecretStore& cofre = UserSecretStore();
        if (conexao.Senha->empty()) {
            // This also drops an older password under the same key. The empty one still serves the
            // connection made below, but the next run asks again unless the ini file or the
            // defaults supply one.
            cofre.Remove(Secao);
        } else {
            cofre.Store(Secao, "Veredor - senha da conexão UniCheff", *conexao.Senha);
        }
    }
    // Senha can be dereferenced here: it was either known from the settings or typed above, and
    // the remaining path has thrown.
    FConexao = ConexaoMySQL(
        *TDatabaseConfig::Create(conexao.Servidor, conexao.Banco, conexao.Usuario, *conexao.Senha));
    // Set before AdicionaImportacoes, which is passed no connection. Ownership stays with
    // FConexao.
    Conexao = FConexao.get();
    // Brands, groups and sub-groups stand before the products, which refer to them by number.
    // SQLGrupos appears twice, each time with a different reader.
    static const TImportacao importacoes[] = {
        {TImportMarcas::ClassInfo(), TMarcaProdutoUniCheff::ClassInfo(), SQLMarcas},
        {TImportGrupos::ClassInfo(), TGrupoProdutoUnicheff::ClassInfo(), SQLGrupos},
        {TImportSubGrupos::ClassInfo(), TSubGrupoProdutoUnicheff::ClassInfo(), SQLGrupos},
        {TImportProdutos::ClassInfo(), TProdutoUnicheff::ClassInfo(), SQLProdutos},
        {TImportClientes::ClassInfo(), TClienteUnicheff::ClassInfo(), SQLClientes},
    };
    AdicionaImportacoes(importacoes);
}

// The base load is not called here, so the map alone takes the number and description from the
// row.
void TMarcaProdutoUniCheff::CarregaOrigem(TMemDataSet& ds) { mapaMarca().Aplica(*this, ds); }

void TGrupoProdutoUnicheff::CarregaOrigem(TMemDataSet& ds) {
    // The base load runs first so that the mapped columns overwrite what it set, and Usuario comes
    // last so that neither can replace it. The sub-group and product readers keep the same order.
    UGrupoProdutoVorn::TGrupo::CarregaOrigem(ds);
    mapaGrupo().Aplica(*this, ds);
    Usuario = "IMPORTACAO";
}

void TSubGrupoProdutoUnicheff::CarregaOrigem(TMemDataSet& ds) {
    UGrupoProdutoVorn::TSubGrupo::CarregaOrigem(ds);
    mapaSubGrupo().Aplica(*this, ds);
    Usuario = "IMPORTACAO";
}

void TProdutoUnicheff::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    Usuario = "IMPORTACAO";
}

bool TClienteUnicheff::EhPessoaFisica() const { return URegrasLeitura::EhPessoaFisica(CPFCNPJ, 11); }

void TClienteUnicheff::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    // Depends on the CPFCNPJ the map has just stored: 11 digits give 1, 14 digits give 0, and a
    // client without a document gives 1.
    Pessoa = EhPessoaFisica() ? 1 : 0;
    if (Pessoa == 1) {
        // The detail is asked for only inside this branch, so a client with a longer document gets
        // no natural-person data from here. Sexo and EstadoCivil are fixed values, set after the
        // map whatever the row holds.
        TPessoaFisica& pf = Detalhe<TPessoaFisica>();
        mapaPessoaFisica().Aplica(pf, ds);
        pf.Sexo = "M";
        pf.EstadoCivil = ::EstadoCivil(EstadoCivilPadrao(), "");
    }
    mapaContato().Aplica(Contato, ds);
    CarregaEndereco(ds);
}

void TClienteUnicheff::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    // The city is the same constant for every client; the row's Cidade is not consulted.
    endereco->SetIdCidade(IdCidadePadrao());
    endereco->Email.clear();
    // The move hands the address over to the client's list, so every field has to be set before
    // it. Each call adds one more address.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
