/*
 * Provides the column lists from which readers build their maps, and the steps that finish the
 * records those maps fill. Clients, addresses, suppliers and products are written straight into
 * the target objects. Receivables, payables and cheques are read into plain structs first, and a
 * Preenche function then turns each struct into its record, because their values depend on several
 * columns at once. The supplier list needs CompletaFornecedor after it. Groups and sub-groups use
 * no map at all: CopiaGrupos copies them by SQL.
 */
#include "converter/sources/files/ULeitoresAthenasCelta.h"

#include "converter/engine/UChequeVorn.h"
#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UMapeamento.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UProdutoVorn.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "converter/sources/leitura/UPadroesLeitura.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <memory>

using namespace UMapaLeitura;
using TClienteLido = UClienteVorn::TCliente;
using TFornecedorLido = UFornecedorVorn::TFornecedor;
using TProdutoLido = UProdutoVorn::TProduto;

namespace ULeitoresAthenasCelta {

namespace {

// --- clients ---

// The identity document: its digits, no issuing body, issued now.
TRG identidade(std::string_view numero) { return ::RG(numero, "", SysUtils::Now()); }

// FONE is read here as the contact's home phone and again by CamposEndereco as the address's
// phone.
void contatoFone(TClienteLido& cliente, std::string fone) { cliente.Contato.FoneResidencial = std::move(fone); }

// Every client gets the natural-person detail, whatever its kind: no
// marital state known, and the birth date (none read as none).
void pessoaFisica(TClienteLido& cliente, TDateTime nascimento) {
    // Held by reference, so the two assignments below reach the client's own detail and not a
    // copy.
    TPessoaFisica& detalhe = cliente.Detalhe<TPessoaFisica>();
    detalhe.EstadoCivil = EstadoCivilOuOutros("");
    detalhe.Nascimento = nascimento;
}

// The detail takes a plain date, not an optional, so a missing one is passed on as zero.
TDateTime dataOuNenhuma(const Variant& valor) { return Data(valor).value_or(TDateTime(0)); }

// The city of the IBGE code (0 when the text is no number), kept by the
// address; set before the row's CEP, which it would otherwise replace.
void cidadePorIBGE(TEndereco& endereco, std::string_view codigoIBGE) {
    endereco.SetCidade(URegrasLeitura::CidadePorIBGE(codigoIBGE));
}

// --- suppliers ---

void cidadeDoFornecedor(TFornecedorLido& fornecedor, std::string_view codigoIBGE) {
    // Unlike the client's address, which is handed the whole city, the supplier's address gets
    // only the id, and the city is destroyed on return.
    std::unique_ptr<TCidade> cidade = URegrasLeitura::CidadePorIBGE(codigoIBGE);
    fornecedor.Endereco->SetIdCidade(cidade->IdCidade);
}

uint8_t pessoaDaLetra(std::string_view letra) { return letra == "J" ? 0 : 1; }

// The street, and the house number taken out of it.
void ruaDoFornecedor(TFornecedorLido& fornecedor, std::string_view rua) {
    fornecedor.Endereco->Endereco = MaiusculaSemAcento(rua);
    // Searches the street as read, before the conversion applied to the line above. The supplier
    // list has no column for the number, while the client's address list reads NUMERO.
    fornecedor.Endereco->Numero = URegrasLeitura::NumeroDaRua(rua);
}
void bairroDoFornecedor(TFornecedorLido& fornecedor, std::string_view bairro) {
    fornecedor.Endereco->Bairro = RemoveAccents(bairro);
}
// The map entry passes the text as read, so the reduction to digits happens here; faxDoFornecedor
// does the same.
void cepDoFornecedor(TFornecedorLido& fornecedor, std::string_view cep) { fornecedor.Endereco->CEP = OnlyNumbers(cep); }
void foneDoFornecedor(TFornecedorLido& fornecedor, std::string_view fone) { fornecedor.Endereco->SetTelefone(fone); }
void faxDoFornecedor(TFornecedorLido& fornecedor, std::string_view fax) { fornecedor.Endereco->Fax = OnlyNumbers(fax); }
void emailDoFornecedor(TFornecedorLido& fornecedor, std::string_view email) {
    fornecedor.Endereco->Email = SysUtils::LowerCase(RemoveAccents(email));
}

// --- products ---

// The source code is the product's id only when the option keeps it.
void idProduto(TProdutoLido& produto, int id) {
    // The option is looked at for each row, when the entry is applied, not when the list is built.
    // With new ids wanted, the source code is dropped here and the product's id is left untouched.
    if (!GerarNovoIdProduto) {
        produto.SetIdProduto(id);
    }
}
void ncm(TProdutoLido& produto, std::string_view codigo) { produto.GetNCM().SetCodigo(codigo); }
// Fixes the second argument at 1, as a map entry hands over only the column's text.
TUndMedidaRec unidade(std::string_view texto) { return MontaUndMedida(texto, 1); }
// Money: four decimals.
double dinheiro(const Variant& valor) { return Decimal(valor).ToDouble(); }

}  // namespace

// The caller brings the entry for the kind of person; the rest of the client's columns are the
// same for whoever calls.
TCampos<TClienteLido> CamposCliente(TCampoLeitura<TClienteLido> pessoa) {
    TCampos<TClienteLido> campos{
        Campo("CLI_CODIGO", &::TCliente::IdCliente),
        Campo("CLI_NOME", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("NOME_FANTASIA", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CPF_CNPJ", &::TCliente::CPFCNPJ, SoDigitos),
    };
    // The caller's entry stands after the name and document columns and before the identity ones.
    // That is why the list is built in two parts and joined.
    campos.push_back(std::move(pessoa));
    TCampos<TClienteLido> resto{
        Campo("RG_IE", &::TCliente::RG, identidade),
        Campo("OBSERVACAO", &::TCliente::Obs),
        Campo("INSC_ESTADUAL", &::TCliente::SetRGIE, SoDigitos),
        Campo("INSC_MUNICIPAL", &::TCliente::InscMunicipal, SoDigitos),
        Campo("FONE", &contatoFone, SoDigitos),
        Campo("DT_NASCIMENTO", &pessoaFisica, dataOuNenhuma),
    };
    campos.insert(campos.end(), resto.begin(), resto.end());
    return campos;
}

// COD_IBGE must stay ahead of CEP: setting the city would otherwise replace the CEP of the row.
TCampos<TEndereco> CamposEndereco() {
    return {
        Campo("COD_IBGE", &cidadePorIBGE, Texto),
        Campo("ENDERECO", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("COMPLEMENTO", &TEndereco::Complemento, MaiusculaSemAcento),
        Campo("BAIRRO", &TEndereco::Bairro, MaiusculaSemAcento),
        Campo("CEP", &TEndereco::CEP, SoDigitos),
        Campo("FONE", &TEndereco::SetTelefone, Texto),
        Campo("CELULAR", &TEndereco::Celular, SoDigitos),
        Campo("EMAIL", &TEndereco::Email),
        Campo("NUMERO", &TEndereco::Numero, Aparado),
    };
}

void AdicionaEndereco(TClienteLido& cliente, const TMapaLeitura<TEndereco>& mapa, TMemDataSet& dataSet) {
    // The address is filled while this function still owns it and is then moved into the client's
    // list, so endereco is null after the last line and must not be used there.
    std::unique_ptr<TEndereco> endereco = TEndereco::CreateDoTipo(1);
    mapa.Aplica(*endereco, dataSet);
    cliente.EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

// Keeps the rule for registration dates under one name, used by the supplier list for DT_CADASTRO.
TDateTime DataCadastro(const Variant& valor) { return URegrasLeitura::DataCadastroOuHoje(valor); }

// Only the list; a map built from it leaves Fantasia as the source has it, and user and active
// flag unset, until CompletaFornecedor runs.
TCampos<TFornecedorLido> CamposFornecedor() {
    using F = UFornecedorVorn::TFornecedorBase;
    return {
        Campo("COD_IBGE", &cidadeDoFornecedor, Texto),
        Campo("FOR_CODIGO", &F::IdFornecedor),
        Campo("FOR_NOME", &F::Nome, MaiusculaSemAcento),
        // Made the trade name, or the name, by CompletaFornecedor.
        Campo("NOME_FANTASIA", &F::Fantasia),
        Campo("PESSOA", &F::Pessoa, pessoaDaLetra),
        Campo("CPF_CNPJ", &F::CPFCNPJ, SoDigitos),
        Campo("RG_IE", &F::RGIE),
        Campo("DT_CADASTRO", &F::DataCadastro, DataCadastro),
        Campo("OBS", &F::Obs, ULeituraTexto::Linhas),
        Campo("CONTATO", &F::Contato, MaiusculaSemAcento),
        Campo("CELULAR", &F::ContatoFone, SoDigitos),
        Campo("ENDERECO", &ruaDoFornecedor, Texto),
        Campo("BAIRRO", &bairroDoFornecedor, Texto),
        Campo("CEP", &cepDoFornecedor, Texto),
        Campo("FONE", &foneDoFornecedor, Texto),
        Campo("FAX", &faxDoFornecedor, Texto),
        Campo("EMAIL", &emailDoFornecedor, Texto),
    };
}

void CompletaFornecedor(TFornecedorLido& fornecedor) {
    // Runs after the map, since it chooses between two fields the map has filled. A name taken as
    // trade name has already been through MaiusculaSemAcento.
    fornecedor.Fantasia = URegrasLeitura::FantasiaOuNome(fornecedor.Fantasia, fornecedor.Nome);
    fornecedor.Usuario = "IMPLANTACAO";
    fornecedor.Ativo = true;
}

TCampos<TProdutoLido> CamposProduto() {
    using P = UProdutoVorn::TProduto;
    // PRO_CODIGO is the only entry that depends on the option for new ids. SUBGRP_CODIGO is stored
    // as it comes, which fits CopiaGrupos, where sub-groups keep their source codes. PRECO_CUSTO
    // and PRECO_VENDA are rounded to four decimals by dinheiro, while the factory and invoice
    // costs are read with Real.
    return {
        Campo("PRO_CODIGO", &idProduto, Inteiro),
        Campo("PRO_DESCRICAO", &P::SetDescricao, Aparado),
        // Always the source's: this system's codes are kept whatever the
        // option for new codes says.
        Campo("CODIGO_BARRAS", &P::SetCodBarras, Texto),
        Campo("LOCALIZACAO", &P::CodReferencia),
        Campo("UNIDADE", &P::SetUnidade, unidade),
        Campo("NCM", &ncm, Texto),
        Campo("DT_CADASTRO", &P::DataCadastro),
        Campo("PRECO_CUSTO", &P::CustoReposicao, dinheiro),
        Campo("CUSTO_FABRICA", &P::CustoFabrica, Real),
        Campo("CUSTO_NOTA", &P::CustoNota, Real),
        Campo("PRECO_VENDA", &P::SetPrecoVenda, dinheiro),
        Campo("SUBGRP_CODIGO", &P::IdSubGrupo),
    };
}

// Fills the local TTitulo, not the account; PreencheReceber needs the whole row before it can
// settle the value.
TCampos<TTitulo> CamposReceber() {
    return {
        Campo("CLI_CODIGO", &TTitulo::IdCliente),
        Campo("TITULO", &TTitulo::Titulo),
        Campo("EMISSAO", &TTitulo::Emissao),
        Campo("VENCIMENTO", &TTitulo::Vencimento),
        Campo("DATA_PAGTO", &TTitulo::DataPagamento),
        Campo("VALOR", &TTitulo::Valor),
        Campo("VALOR_PAGO", &TTitulo::ValorPago),
    };
}

void PreencheReceber(UContaReceberVorn::TContaReceber& conta, const TTitulo& titulo) {
    UReceberImportado::TTitulo documento;
    documento.IdCliente = titulo.IdCliente;
    documento.Documento = titulo.Titulo;
    documento.Emissao = titulo.Emissao;
    documento.Vencimento = titulo.Vencimento;
    documento.UltimoRecebimento = titulo.DataPagamento;
    // A title with any payment is entered at the amount paid, so value and settled amount agree:
    // 100 with 110 paid gives 110 and 110. Without payment the same title gives 100 and 0.
    documento.Valor = titulo.ValorPago > Currency(0) ? titulo.ValorPago : titulo.Valor;
    documento.ValorBaixado = titulo.ValorPago;
    // Comes last, when documento holds all the fields the account and its single instalment are
    // made from.
    UReceberImportado::ComParcelaUnica(conta, documento);
}

// Fills the plain TLancamento, because VALOR and VALOR_PAGO together decide how PreenchePagar
// builds the account.
TCampos<TLancamento> CamposPagar() {
    return {
        Campo("FOR_CODIGO", &TLancamento::IdFornecedor),
        Campo("DOCUMENTO", &TLancamento::Documento),
        Campo("HISTORICO", &TLancamento::Historico, MaiusculaSemAcento),
        Campo("EMISSAO", &TLancamento::Emissao),
        Campo("VENCIMENTO", &TLancamento::Vencimento),
        Campo("VALOR", &TLancamento::Valor),
        Campo("VALOR_PAGO", &TLancamento::ValorPago),
    };
}

void PreenchePagar(TContaPagarVorn& conta, const TLancamento& lancamento) {
    // Runs first, so that the row's own values assigned below are the ones that stand.
    UPagarImportado::Importada(conta);
    conta.IdFornecedor = lancamento.IdFornecedor;
    conta.Documento = lancamento.Documento;
    conta.Complemento = lancamento.Historico;
    conta.Emissao = lancamento.Emissao;
    // Two outcomes. An entry of 200 with 150 paid becomes an account of 150 with 150 paid and no
    // instalment, and its due date is not used. An entry of 200 with nothing paid keeps 200 and
    // gets one instalment.
    if (lancamento.ValorPago > Currency(0)) {
        conta.Valor = lancamento.ValorPago;
        conta.Pago = lancamento.ValorPago;
        return;
    }
    conta.Valor = lancamento.Valor;
    // The account already has its supplier, document, issue date and value when the instalment is
    // made from it. DateOf leaves the due date without a time of day.
    std::unique_ptr<TParcelaAPagar> parcela =
        UPagarImportado::ParcelaUnica(conta, SysUtils::DateOf(lancamento.Vencimento));
    // Only an unpaid entry gets this far, so the amount is normally zero here.
    parcela->ValorBaixado = lancamento.ValorPago;
    // Hands the instalment over to the account; parcela is empty afterwards, so any change to it
    // belongs above this line.
    conta.Parcelas().Adiciona(std::move(parcela));
}

// Read into a struct because the bank code has to be translated and the holder looked up before
// the cheque is complete.
TCampos<TChequeRecebido> CamposCheque() {
    return {
        Campo("CHEQUE", &TChequeRecebido::Numero),
        Campo("BAN_CODIGO", &TChequeRecebido::Banco),
        Campo("AGENCIA", &TChequeRecebido::Agencia),
        Campo("CONTA", &TChequeRecebido::Conta),
        Campo("EMISSAO", &TChequeRecebido::Emissao),
        Campo("VENCIMENTO", &TChequeRecebido::Vencimento),
        Campo("VALOR", &TChequeRecebido::Valor),
        Campo("CLI_CODIGO", &TChequeRecebido::IdCliente),
    };
}

std::string BancoDoCheque(std::string_view codigo) {
    // Two letter codes of the source are replaced by one bank number; any other code passes
    // unchanged, so "237" stays "237". The match is exact, and "sc" would pass as it is.
    if (codigo == "SC" || codigo == "UN") {
        return "748";
    }
    return std::string(codigo);
}

void PreencheCheque(UChequeVorn::TCheque& cheque, const TChequeRecebido& recebido) {
    cheque.Numero = recebido.Numero;
    cheque.Banco = BancoDoCheque(recebido.Banco);
    cheque.Agencia = recebido.Agencia;
    cheque.Conta = recebido.Conta;
    cheque.Emissao = recebido.Emissao;
    // Set through its method, ahead of Tipo, so that the fixed type below is the last word.
    cheque.SetVencimento(recebido.Vencimento);
    cheque.Valor = recebido.Valor.ToDouble();
    cheque.Localizacao = 2;
    cheque.Origem = "Importação";
    // Post-dated whatever its due date says.
    cheque.Tipo = "P";
    cheque.Comp = "001";
    // Must precede ClienteDestino, which takes no argument and so has only the cheque itself to
    // tell it which client is meant.
    cheque.TitularCheque.IdCliente = recebido.IdCliente;
    const TClienteRec& cliente = cheque.ClienteDestino();
    // The holder's name comes from the target's client, not from the source row, which has no such
    // column in CamposCheque.
    cheque.TitularCheque.Titular = cliente.Nome;
    // Left blank deliberately empty of the client's document, even though the client is at hand
    // here.
    cheque.TitularCheque.CpfCnpj.clear();
}

// Both queries name their columns as the target tables do and read only company 1. The codes are
// copied unchanged, so a sub-group still points to its group and a product to its sub-group.
void CopiaGrupos(TSourceConnection& origem, TSQLConnection& destino) {
    CopiaPorSQL(origem, destino,
                "SELECT g.GRP_CODIGO AS IdGrupo, g.GRP_DESCRICAO AS Descricao, 'IMPORTACAO' AS Usuario, 1 AS IdTipo, "
                "'REV' AS Tipo FROM PRODUTOS_GRUPOS g WHERE g.Empresa=1 ",
                "TEstGrupo");
    // Comes after the groups, because each sub-group carries the IdGrupo of one of them.
    CopiaPorSQL(origem, destino,
                "SELECT sg.SUBGRP_CODIGO AS IdSubGrupo, sg.GRP_CODIGO AS IdGrupo, sg.SUBGRP_DESCRICAO AS Descricao, "
                "'IMPORTACAO' AS Usuario FROM PRODUTOS_SUBGRUPOS sg WHERE EMPRESA=1 ",
                "TEstSubGrupo");
}

}  // namespace ULeitoresAthenasCelta
