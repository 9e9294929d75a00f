def main():
    a = []
    s = 0
    for i in range(1, 100000 + 1):
        a.append(i)
    for i in range(len(a)):
        s = s + a[i]
    print(len(a), s)


main()
