#pragma once
// How orders and fiscal documents see the person they are made out to.
// IDestinatario is the recipient that the tax rules read (clients and
// suppliers answer it); IIdentificacaoPessoa is the plain identification of
// a person that the client and the orders model's consumer share.

#include "domain/masterdata/UContribuinte.h"

#include <cstdint>
#include <string>
#include <string_view>

class TEndereco;

class IDestinatario {
public:
    virtual uint8_t GetTipoDestinatario() = 0;  // 1 client, 2 supplier
    virtual int32_t GetId() = 0;
    virtual uint8_t GetPessoa() = 0;  // 0 legal, 1 natural
    virtual std::string GetNome() = 0;
    virtual std::string GetNomeFantasia() = 0;
    virtual std::string GetCPFCNPJ() = 0;
    virtual std::string GetRG() = 0;
    virtual std::string GetInscMunicipal() = 0;
    virtual std::string GetIE() = 0;
    virtual TEndereco& GetEndereco() = 0;
    virtual std::string GetCNAE() = 0;
    virtual uint8_t GetAtividade() = 0;
    virtual uint8_t GetIndIEDest() = 0;  // 0 contributor, 1 exempt, 2 non-contributor
    virtual uint8_t GetRegimeTributario() = 0;
    virtual bool GetCreditoOutorgado() = 0;
    virtual bool GetSubstitutoTributario() = 0;
    virtual void GetCreditoIcms(TCreditoIcms& creditoIcms) = 0;
    virtual uint8_t GetDestinoOperacao() = 0;

protected:
    ~IDestinatario() = default;
};

class IIdentificacaoPessoa {
public:
    virtual uint8_t GetPessoa() = 0;
    virtual std::string GetCPFCNPJ() = 0;
    virtual std::string GetRG() = 0;
    virtual std::string GetInscMunicipal() = 0;
    virtual std::string GetIE() = 0;
    virtual std::string GetNome() = 0;
    virtual std::string GetNomeFantasia() = 0;
    virtual TEndereco& GetEndereco() = 0;
    virtual void SetCPFCNPJ(std::string_view cpfCnpj) = 0;
    virtual int32_t GetIdCliente() = 0;

protected:
    ~IIdentificacaoPessoa() = default;
};
