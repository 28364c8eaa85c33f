#pragma once
// Our own stand-in for the boleto component the finance model configures
// before it builds a boleto: the remittance settings, the bank and the
// beneficiary. It holds what it is given; building titles, bar codes and
// remittance files is not part of it.

#include "platform/Exception.h"

#include <cstdint>
#include <string>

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
};

class TACBrBoleto {
public:
    std::string DirArqRemessa;
    TACBrLayoutRemessa LayoutRemessa = TACBrLayoutRemessa::c400;
    TACBrBanco Banco;
    TACBrCedente Cedente;
    bool ImprimirMensagemPadrao = true;

    // The bank kind of a bank number; EACBrBancoDesconhecido for a number
    // it does not know (0 among them).
    TACBrTipoCobranca TipoCobrancaDoNumero(int numero) const;
};
