#pragma once
// Our own stand-in for the boleto component the finance model configures
// before it builds a boleto: the remittance settings, the bank and the
// beneficiary, and the titles. For the banks whose rules it knows it builds
// a title's nosso-número field (with its check digit), its 44-digit bar code
// and its 47-digit digitable line, as the FEBRABAN layout lays them out;
// remittance files are not part of it.

#include "platform/Exception.h"

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The banks whose collection the component knows. The first three have
// fixed ordinals the finance model relies on; the others follow.
enum class TACBrTipoCobranca : uint8_t {
    cobNenhum = 0,
    cobBancoDoBrasil = 1,
    cobSantander = 2,
    cobCaixaEconomica,
    cobBradesco,
    cobItau,
    cobBanrisul,
    cobBanestes,
    cobBancoDoNordeste,
    cobBRB,
    cobBancoSafra,
    cobSicred,
    cobBancoob,
    cobBancoInter,
    cobUnicredES,
};

enum class TACBrLayoutRemessa : uint8_t { c400 = 0, c240 = 1 };
enum class TACBrPessoaCedente : uint8_t { pFisica = 0, pJuridica = 1 };
enum class TACBrCaracTitulo : uint8_t { tcSimples = 0, tcVinculada = 1 };
enum class TACBrTipoCarteira : uint8_t { tctSimples = 0, tctRegistrada = 1 };

// A bank number the component does not know.
class EACBrBancoDesconhecido : public Exception {
public:
    explicit EACBrBancoDesconhecido(int numero);
};

struct TACBrBanco {
    TACBrTipoCobranca TipoCobranca = TACBrTipoCobranca::cobNenhum;
    std::string Nome;
    int Numero = 0;
    int LayoutVersaoLote = 0;
};

// The kind of the PIX key a hybrid boleto prints with its QR code.
enum class TACBrTipoChavePIX : uint8_t { tchNenhuma = 0, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };

// The beneficiary's PIX key of a hybrid boleto.
struct TACBrCedentePIX {
    std::string Chave;
    TACBrTipoChavePIX TipoChavePIX = TACBrTipoChavePIX::tchNenhuma;
};

struct TACBrCedente {
    std::string Nome;
    TACBrPessoaCedente TipoInscricao = TACBrPessoaCedente::pJuridica;
    std::string CNPJCPF;
    std::string Agencia;
    std::string AgenciaDigito;
    std::string Conta;
    std::string ContaDigito;
    std::string CodigoCedente;
    std::string Convenio;
    std::string Modalidade;
    int TipoDocumento = 0;
    std::string CodigoTransmissao;
    TACBrCaracTitulo CaracTitulo = TACBrCaracTitulo::tcSimples;
    TACBrTipoCarteira TipoCarteira = TACBrTipoCarteira::tctSimples;
    std::string Logradouro;
    std::string NumeroRes;
    std::string Bairro;
    std::string Cidade;
    std::string UF;
    std::string CEP;
    std::string Telefone;
    TACBrCedentePIX PIX;
};

// A rule of the bank the title breaks (a nosso número too long for it, a
// bank whose layout it does not know, an amount the bar code cannot hold).
class EACBrBoleto : public Exception {
public:
    explicit EACBrBoleto(const std::string& mensagem);
};

enum class TACBrPessoa : uint8_t { pFisica = 0, pJuridica = 1, pOutras = 2 };
enum class TACBrAceiteTitulo : uint8_t { atSim = 0, atNao = 1 };

struct TACBrSacado {
    std::string NomeSacado;
    TACBrPessoa Pessoa = TACBrPessoa::pFisica;
    std::string CNPJCPF;
    std::string Logradouro;
    std::string Numero;
    std::string Bairro;
    std::string Cidade;
    std::string UF;
    std::string CEP;
};

struct TACBrNotaFiscal {
    std::string NumNFe;
};

// One boleto as the bank lays it out. The finance model fills it; the
// component reads the amount, the due date, the wallet and the nosso número.
class TACBrTitulo {
public:
    std::string LocalPagamento;
    std::string EspecieDoc;
    TACBrAceiteTitulo Aceite = TACBrAceiteTitulo::atNao;
    std::string Carteira;
    std::string NumeroDocumento;
    std::string SeuNumero;
    int TotalParcelas = 0;
    int Parcela = 0;
    Currency ValorDocumento;
    TDateTime Vencimento;
    TDateTime DataLimitePagto;
    TDateTime DataDocumento;
    TDateTime DataProcessamento;
    TDateTime DataProtesto;  // 0 for none
    int CodigoNegativacao = 0;  // protest code
    std::string CodigoMora;  // "Código de Mora/Juros"
    int CodigoMoraJuros = 0;
    int CodigoGeracao = 0;
    TACBrSacado Sacado;
    std::string QrCodeEmv;  // the PIX payload of a hybrid boleto
    std::vector<TACBrNotaFiscal> ListaDadosNFe;
    TDateTime DataDesconto;
    Currency ValorDesconto;
    int TipoDesconto = 0;
    Currency ValorAbatimento;
    TDateTime DataAbatimento;
    Currency ValorMoraJuros;
    double PercentualMulta = 0;
    TDateTime DataMoraJuros;
    TDateTime DataMulta;
    std::vector<std::string> Mensagem;
    std::string Detalhamento;

    // Digits only; one longer than the bank allows raises EACBrBoleto.
    void SetNossoNumero(const std::string& nossoNumero);
    const std::string& NossoNumero() const { return FNossoNumero; }

private:
    friend class TACBrBoleto;
    explicit TACBrTitulo(const class TACBrBoleto* boleto) : FBoleto(boleto) {}
    const class TACBrBoleto* FBoleto;
    std::string FNossoNumero;
};

class TACBrBoleto {
public:
    TACBrBoleto();
    ~TACBrBoleto();
    TACBrBoleto(const TACBrBoleto&) = delete;
    TACBrBoleto& operator=(const TACBrBoleto&) = delete;

    std::string DirArqRemessa;
    TACBrLayoutRemessa LayoutRemessa = TACBrLayoutRemessa::c400;
    TACBrBanco Banco;
    TACBrCedente Cedente;
    bool ImprimirMensagemPadrao = true;

    // The bank kind of a bank number; EACBrBancoDesconhecido for a number
    // it does not know (0 among them).
    TACBrTipoCobranca TipoCobrancaDoNumero(int numero) const;

    // Protests are counted in working days (else in calendar days).
    bool ProtestoDiasUteis() const { return false; }

    // A new title of this component, owned by it.
    TACBrTitulo& CriarTituloNaLista();
    int QuantidadeTitulos() const { return int(FTitulos.size()); }
    TACBrTitulo& Titulo(int index) const { return *FTitulos.at(size_t(index)); }

    // The longest nosso número (the sequence, without the bank's prefix and
    // check digit) the configured bank takes; EACBrBoleto for a bank whose
    // layout the component does not know.
    size_t TamanhoMaximoNossoNumero() const;
    // The nosso-número field of a title as printed by the bank, with its
    // separators and check digit (for Sicredi "26/200001-0").
    std::string MontarCampoNossoNumero(const TACBrTitulo& titulo) const;
    // The 25 digits of the free field of the bar code.
    std::string MontarCampoLivre(const TACBrTitulo& titulo) const;
    // The 44 digits of the bar code.
    std::string MontarCodigoBarras(const TACBrTitulo& titulo) const;
    // The 47-digit digitable line of a bar code, laid out in its five
    // fields ("74891.12611 ..."); EACBrBoleto for a code that is not 44
    // digits.
    std::string MontarLinhaDigitavel(const std::string& codigoBarras) const;

private:
    std::vector<std::unique_ptr<TACBrTitulo>> FTitulos;
};

// The check-digit rules of the FEBRABAN layout, shared by the banks.
namespace BoletoBancario {

// Modulo 10 over the digits from the right with weights 2, 1, 2, ...
// (products above 9 add their digits); 10 - remainder, 0 for 10.
int Modulo10(const std::string& digitos);
// Modulo 11 with weights 2 .. 9 repeating from the right; the remainder.
int Modulo11Resto(const std::string& digitos, int pesoMaximo = 9);
// The bar code's general check digit: 11 - remainder, 1 for 0, 1 and 10.
int DigitoGeralCodigoBarras(const std::string& codigo43);
// Days since 07/10/1997 with the 2025 restart (1000 on 22/02/2025).
std::string FatorVencimento(TDateTime vencimento);
// The digits of a text.
std::string SoDigitos(const std::string& texto);

}  // namespace BoletoBancario
